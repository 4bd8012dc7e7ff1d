// The error of an export, one for every format: the kinds every format meets, made here
// once, and the format's own. Each carries its whole sentence, made with the error, so that a
// format keeps its own words while callers can tell the kinds apart:
//
//   ExportError::file("out/town.xodr", error)
//       // "out/town.xodr: No such file or directory (os error 2)"
//   ExportError::georeference("the map cannot be projected", reason)
//       // "the map cannot be projected: {reason}"
//   ExportError::unrepresentable("lane", "width", "NaN", sentence)
//   ExportError(geometry_error)                // the kernel's own sentence (KORVANE_TRY)
//   ExportError::out_of_memory("SUMO export")  // "SUMO export: out of memory"
//   ExportError::stopped()                     // "the work was stopped before it ended"
//   ExportError::format(sentence)              // a format's own, as its error type says it
//
// A format's own error type (SumoError, Lanelet2Error, ...) holds only the kinds that are its
// own, and any of these as its Shared kind; it converts to ExportError, its own kinds as
// Format with their sentence and a shared one as it is:
//
//   struct SumoError {
//     enum class Kind : std::uint8_t { Unbuilt, LateralAcceleration, Shared };
//     ...
//     exports::ExportError shared;                                 // Shared
//     SumoError(exports::ExportError error);                       // Shared
//     SumoError(core::GeometryError error) : SumoError(exports::ExportError(error)) {}
//     operator exports::ExportError() const { return exports::as_export_error(*this); }
//   };
//
// A path in a sentence is the path's bytes as the caller gave them; the module shows bytes
// that are not UTF-8 as Python's surrogate escapes, as the file system's decoding does.
// (`export` is a keyword, so the namespace of export/ is `exports`.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "support/file_io.hpp"

namespace korvane::exports {

struct ExportError {
  enum class Kind : std::uint8_t {
    File,             // `path` could not be read or written; `detail` is what the system said
    Georeference,     // `detail` is the projection's message
    Unrepresentable,  // `attribute` of `element` is `detail`, which the format cannot hold
    Geometry,         // a geometry kernel's error (`geometry`), its own sentence
    OutOfMemory,      // `detail` is the step that ran out of memory
    Stopped,          // the caller's stop check said stop
    Format,           // the format's own
  };

  Kind kind = Kind::Format;
  std::string path;       // File: the path's bytes
  std::string element;    // Unrepresentable
  std::string attribute;  // Unrepresentable
  std::string detail;     // File, Georeference, Unrepresentable, OutOfMemory
  core::GeometryError geometry;  // Geometry
  std::string sentence;   // the whole message

  ExportError() = default;
  // A geometry kernel's failure passed on (KORVANE_TRY).
  ExportError(core::GeometryError error);

  // "{path}: {reason}": the same sentence in every format.
  static ExportError file(std::string_view path, const support::FileError& error);
  static ExportError file(std::string_view path, std::string reason);
  // "{lead}: {reason}", the lead the format's own ("the network cannot be georeferenced").
  static ExportError georeference(std::string_view lead, std::string reason);
  static ExportError unrepresentable(std::string element, std::string attribute,
                                     std::string value, std::string sentence);
  // "{step}: out of memory".
  static ExportError out_of_memory(std::string_view step);
  // support::Stopped's sentence.
  static ExportError stopped();
  static ExportError format(std::string sentence);

  const std::string& message() const { return sentence; }

  friend bool operator==(const ExportError&, const ExportError&) = default;
};

// A format's own error type as the export's: its Shared kind as the ExportError it carries,
// any other kind as the format's own with its sentence.
template <class FormatError>
ExportError as_export_error(const FormatError& error) {
  if (error.kind == FormatError::Kind::Shared) return error.shared;
  return ExportError::format(error.message());
}

}  // namespace korvane::exports
