// The one error of the Lanelet2 export and of its frame. Every stage returns it instead of
// throwing; the first one ends the export and nothing is written.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"

namespace korvane::lanelet2_export {

struct Lanelet2Error {
  enum class Kind : std::uint8_t {
    Geometry,           // a geometry kernel's error, its own text
    ProjectionFailed,   // "the map cannot be projected: {}"
    OutsideMgrsSquare,  // "the map does not fit inside MGRS square {}: {}. ..."
    MissingPrimitive,   // "no Lanelet2 primitive was built for {}"
    WriteFailed,        // "the Lanelet2 map could not be written: {}"
    Io,                 // a bare message: the file writer's "{path}: {description}"
  };

  Kind kind = Kind::Io;
  core::GeometryError geometry;  // Geometry
  std::string square;            // OutsideMgrsSquare: the square's name
  std::string text;              // every kind but Geometry: the message or the reason

  Lanelet2Error() = default;
  // What KORVANE_TRY makes of a geometry kernel's failure.
  explicit Lanelet2Error(core::GeometryError error) : kind(Kind::Geometry), geometry(error) {}

  static Lanelet2Error from_geometry(core::GeometryError error) { return Lanelet2Error(error); }
  static Lanelet2Error projection_failed(std::string message) {
    return with_text(Kind::ProjectionFailed, std::move(message));
  }
  static Lanelet2Error outside_mgrs_square(std::string square, std::string reason) {
    Lanelet2Error error = with_text(Kind::OutsideMgrsSquare, std::move(reason));
    error.square = std::move(square);
    return error;
  }
  static Lanelet2Error missing_primitive(std::string what) {
    return with_text(Kind::MissingPrimitive, std::move(what));
  }
  static Lanelet2Error write_failed(std::string problems) {
    return with_text(Kind::WriteFailed, std::move(problems));
  }
  static Lanelet2Error io(std::string message) { return with_text(Kind::Io, std::move(message)); }

  // The display text: one complete sentence.
  std::string message() const;

  // The export's error with this sentence: ProjectionFailed as a georeference that fails,
  // every other kind as the format's own.
  operator exports::ExportError() const;

  friend bool operator==(const Lanelet2Error&, const Lanelet2Error&) = default;

 private:
  static Lanelet2Error with_text(Kind kind, std::string text) {
    Lanelet2Error error;
    error.kind = kind;
    error.text = std::move(text);
    return error;
  }
};

}  // namespace korvane::lanelet2_export
