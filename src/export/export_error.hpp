// The error of an export, one for every format: the kinds every format meets (a file that
// cannot be written, a georeference that fails, a value the format has no form for) and the
// format's own. Each carries the sentence its format says it with, made with the error, so
// that every format keeps its own words while callers can tell the kinds apart:
//
//   ExportError::file("out/town.xodr", error)
//       // "out/town.xodr: No such file or directory (os error 2)"
//   ExportError::georeference(reason,
//                             format("the map's origin cannot be georeferenced: {}", reason))
//   ExportError::unrepresentable("lane", "width", "NaN", sentence)
//   ExportError::format(lanelet2_error.message())
//
// (`export` is a keyword, so the namespace of export/ is `exports`.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/file_io.hpp"

namespace korvane::exports {

struct ExportError {
  enum class Kind : std::uint8_t {
    File,             // `path` could not be written; `detail` is what the system said
    Georeference,     // `detail` is the projection's message
    Unrepresentable,  // `attribute` of `element` is `detail`, which the format cannot hold
    Format,           // the format's own
  };

  Kind kind = Kind::Format;
  std::string path;       // File: the path as text (support/path_text.hpp)
  std::string element;    // Unrepresentable
  std::string attribute;  // Unrepresentable
  std::string detail;     // File, Georeference, Unrepresentable
  std::string sentence;   // the whole message

  // "{path}: {reason}", the path as text: the same sentence in every format.
  static ExportError file(std::string_view path, const support::FileError& error);
  static ExportError georeference(std::string reason, std::string sentence);
  static ExportError unrepresentable(std::string element, std::string attribute,
                                     std::string value, std::string sentence);
  static ExportError format(std::string sentence);

  const std::string& message() const { return sentence; }

  friend bool operator==(const ExportError&, const ExportError&) = default;
};

}  // namespace korvane::exports
