// The one error of the Lanelet2 export and of its frame. Every stage returns it instead of
// throwing; the first one ends the export and nothing is written. Its own kinds are below; a
// geometry kernel's failure and a projection that fails are the kinds every export shares
// (exports::ExportError), carried as Shared.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"

namespace korvane::lanelet2_export {

struct Lanelet2Error {
  enum class Kind : std::uint8_t {
    OutsideMgrsSquare,  // "the map does not fit inside MGRS square {}: {}. ..."
    MissingPrimitive,   // "no Lanelet2 primitive was built for {}"
    WriteFailed,        // "the Lanelet2 map could not be written: {}"
    Shared,             // a kind every export shares
  };

  Kind kind = Kind::Shared;
  std::string square;           // OutsideMgrsSquare: the square's name
  std::string text;             // the other own kinds: the reason
  exports::ExportError shared;  // Shared

  Lanelet2Error() = default;
  Lanelet2Error(exports::ExportError error) : kind(Kind::Shared), shared(std::move(error)) {}
  // What KORVANE_TRY makes of a geometry kernel's failure.
  explicit Lanelet2Error(core::GeometryError error) : Lanelet2Error(exports::ExportError(error)) {}

  // A georeference that fails: "the map cannot be projected: {message}".
  static Lanelet2Error projection_failed(std::string message) {
    return exports::ExportError::georeference("the map cannot be projected", std::move(message));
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

  // The display text: one complete sentence.
  std::string message() const;

  // The export's error: a shared kind as it is, the others as the format's own.
  operator exports::ExportError() const { return exports::as_export_error(*this); }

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
