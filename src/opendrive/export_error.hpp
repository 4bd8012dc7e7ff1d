// The one error of the OpenDRIVE export. Every writer returns it instead of throwing; the
// first one ends the export and nothing is written.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"

namespace korvane::opendrive {

struct OpenDriveExportError {
  enum class Kind : std::uint8_t {
    Geometry,      // a geometry kernel's error, its own text
    MissingId,     // "no OpenDRIVE id was assigned to {}"
    Other,         // a complete sentence
    Georeference,  // "the map's origin cannot be georeferenced: {}"
    Write,         // "the OpenDRIVE document could not be written: {}"
    File,          // a bare message: the file writer's "{path}: {description}"
  };

  Kind kind = Kind::Other;
  core::GeometryError geometry;  // Geometry
  std::string text;              // every other kind

  static OpenDriveExportError from_geometry(core::GeometryError error) {
    return {Kind::Geometry, error, {}};
  }
  static OpenDriveExportError missing_id(std::string element) {
    return {Kind::MissingId, {}, std::move(element)};
  }
  static OpenDriveExportError other(std::string sentence) {
    return {Kind::Other, {}, std::move(sentence)};
  }
  static OpenDriveExportError georeference(std::string message) {
    return {Kind::Georeference, {}, std::move(message)};
  }
  static OpenDriveExportError write(std::string message) {
    return {Kind::Write, {}, std::move(message)};
  }
  static OpenDriveExportError file(std::string message) {
    return {Kind::File, {}, std::move(message)};
  }

  // The display text: one complete sentence.
  std::string message() const;

  friend bool operator==(const OpenDriveExportError&, const OpenDriveExportError&) = default;
};

}  // namespace korvane::opendrive
