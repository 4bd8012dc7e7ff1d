// The one error of every viewer: one text per variant, shown by a fixed sentence. A viewer
// passes on the errors of the file functions (viewer_files.hpp) unchanged; Python sees every
// variant as RuntimeError with message().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/file_io.hpp"

namespace korvane::viewer {

struct ViewerError {
  enum class Kind : std::uint8_t {
    Read,     // "the file could not be read: {}": its syntax cannot be read
    Shape,    // "the file is not shaped as expected: {}": it lacks what the drawing needs
    Missing,  // "{} is not there": a file that should be in a directory
    Message,  // "{}": the text unchanged, such as "{path}: {the system's description}"
  };

  Kind kind = Kind::Message;
  std::string text;

  static ViewerError read(std::string detail) { return {Kind::Read, std::move(detail)}; }
  static ViewerError shape(std::string detail) { return {Kind::Shape, std::move(detail)}; }
  static ViewerError missing(std::string what) { return {Kind::Missing, std::move(what)}; }
  static ViewerError plain(std::string message) { return {Kind::Message, std::move(message)}; }
  // Message with the file error's "{path}: ..." text.
  static ViewerError file(std::string_view path, const support::FileError& error) {
    return plain(error.message(path));
  }

  // The display text.
  std::string message() const;

  friend bool operator==(const ViewerError&, const ViewerError&) = default;
};

}  // namespace korvane::viewer
