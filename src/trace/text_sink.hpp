// Where canonical texts go: a string, or straight into a SHA-256 computation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/sha256.hpp"

namespace korvane::trace {

class TextSink {
 public:
  virtual void append(std::string_view run) = 0;
  virtual void append(char c) = 0;

 protected:
  ~TextSink() = default;
};

// Keeps the text, for tests and messages.
class StringSink final : public TextSink {
 public:
  void append(std::string_view run) override { text.append(run); }
  void append(char c) override { text += c; }

  std::string text;
};

// Feeds the bytes to SHA-256 through a small fixed buffer; memory does not grow with the text.
class Sha256Sink final : public TextSink {
 public:
  void append(std::string_view run) override;
  void append(char c) override;
  // The digest of everything appended; the sink starts over.
  support::Sha256Digest finish();

 private:
  void flush();

  support::Sha256 hash_;
  char buffer_[512];
  std::size_t used_ = 0;
};

}  // namespace korvane::trace
