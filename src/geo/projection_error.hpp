// The error of the projection layer: UTM conversion, projectors and MGRS references.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::geo {

struct ProjectionError {
  enum class Kind : std::uint8_t {
    Forward,  // geographic to grid or local coordinates, or writing a grid reference
    Reverse,  // back to geographic coordinates, or reading a grid reference
  };

  Kind kind = Kind::Forward;
  std::string text;

  static ProjectionError forward(std::string text) { return {Kind::Forward, std::move(text)}; }
  static ProjectionError reverse(std::string text) { return {Kind::Reverse, std::move(text)}; }

  // The display text: the message alone.
  const std::string& message() const { return text; }

  friend bool operator==(const ProjectionError&, const ProjectionError&) = default;
};

}  // namespace korvane::geo
