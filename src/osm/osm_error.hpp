// The one error of the plain OSM export. The first failure of any stage ends the export and
// nothing partial comes back.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"
#include "geo/projection_error.hpp"

namespace korvane::osm {

struct OsmError {
  enum class Kind : std::uint8_t {
    Geometry,          // a geometry kernel's error, its own text
    ProjectionFailed,  // "the map cannot be projected: {}"
    Io,                // a finished message: the file writer's "{path}: {description}"
  };

  Kind kind = Kind::Io;
  core::GeometryError geometry;  // Geometry
  std::string text;              // the other kinds

  OsmError() = default;
  // KORVANE_TRY carries a kernel's or a projector's error on as one of these.
  explicit OsmError(core::GeometryError error) : kind(Kind::Geometry), geometry(error) {}
  explicit OsmError(const geo::ProjectionError& error)
      : kind(Kind::ProjectionFailed), text(error.message()) {}

  static OsmError from_geometry(core::GeometryError error) { return OsmError(error); }
  static OsmError projection_failed(std::string message) {
    OsmError error;
    error.kind = Kind::ProjectionFailed;
    error.text = std::move(message);
    return error;
  }
  static OsmError io(std::string message) {
    OsmError error;
    error.kind = Kind::Io;
    error.text = std::move(message);
    return error;
  }

  // The display text: one complete sentence.
  std::string message() const;

  // The export's error with this sentence: ProjectionFailed as a georeference that fails,
  // every other kind as the format's own.
  operator exports::ExportError() const;

  friend bool operator==(const OsmError&, const OsmError&) = default;
};

}  // namespace korvane::osm
