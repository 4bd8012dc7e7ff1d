#include "lanelet2_export/lanelet2_error.hpp"

#include "support/format.hpp"

namespace korvane::lanelet2_export {

std::string Lanelet2Error::message() const {
  switch (kind) {
    case Kind::Geometry:
      return geometry.message();
    case Kind::ProjectionFailed:
      return support::format("the map cannot be projected: {}", text);
    case Kind::OutsideMgrsSquare:
      return support::format(
          "the map does not fit inside MGRS square {}: {}. A map with MGRS coordinates has to "
          "lie within one 100 km square; move the origin, split the map, or use the "
          "local_cartesian projection",
          square, text);
    case Kind::MissingPrimitive:
      return support::format("no Lanelet2 primitive was built for {}", text);
    case Kind::WriteFailed:
      return support::format("the Lanelet2 map could not be written: {}", text);
    case Kind::Io:
      return text;
  }
  return text;
}

Lanelet2Error::operator exports::ExportError() const {
  if (kind == Kind::ProjectionFailed) return exports::ExportError::georeference(text, message());
  return exports::ExportError::format(message());
}

}  // namespace korvane::lanelet2_export
