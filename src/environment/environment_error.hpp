// The environment stage's error. Its display text is what the caller reads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace korvane::environment {

struct EnvironmentError {
  enum class Kind : std::uint8_t {
    Message,  // a sentence, shown as it is
  };

  Kind kind = Kind::Message;
  std::string text;

  static EnvironmentError message_text(std::string text) { return {Kind::Message, std::move(text)}; }

  // The display text: one sentence.
  std::string message() const { return text; }

  friend bool operator==(const EnvironmentError&, const EnvironmentError&) = default;
};

}  // namespace korvane::environment
