// The OpenDRIVE writers' own error. Every writer returns it instead of throwing; the first one
// ends the export and nothing is written. Its own kinds become the export's ExportError as the
// format's own; a geometry kernel's failure is carried as the shared kind it is. The other
// shared kinds it meets (a georeference that fails, a value the document cannot hold) are made
// in the OpenDRIVE words by the two functions below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"

namespace korvane::opendrive {

struct OdrWriteError;

struct OpenDriveExportError {
  enum class Kind : std::uint8_t {
    MissingId,  // "no OpenDRIVE id was assigned to {}"
    Other,      // a complete sentence
    Shared,     // a kind every export shares (exports::ExportError)
  };

  Kind kind = Kind::Other;
  std::string text;             // MissingId, Other
  exports::ExportError shared;  // Shared

  // A geometry kernel's failure said of where the writer met it: "{place}: {the kernel's
  // sentence}" (export/geometry_place.hpp).
  static OpenDriveExportError from_geometry(core::GeometryError error, std::string_view place);
  static OpenDriveExportError missing_id(std::string element) {
    return {Kind::MissingId, std::move(element), {}};
  }
  static OpenDriveExportError other(std::string sentence) {
    return {Kind::Other, std::move(sentence), {}};
  }

  // The display text: one complete sentence.
  std::string message() const;

  // The export's error: a shared kind as it is, the others as the format's own.
  operator exports::ExportError() const { return exports::as_export_error(*this); }

  friend bool operator==(const OpenDriveExportError&, const OpenDriveExportError&) = default;
};

// "the map's origin cannot be georeferenced: {reason}"
exports::ExportError georeference_error(std::string reason);

// "the OpenDRIVE document could not be written: {the serialiser's sentence}", or with the map
// element being written: "... written: road/main: {the serialiser's sentence}".
exports::ExportError unrepresentable_error(OdrWriteError error,
                                           std::string_view map_element = {});

}  // namespace korvane::opendrive
