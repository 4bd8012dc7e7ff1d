/*
 * Words each of the export's own error kinds around its stored texts, and leaves a shared kind to
 * the message of the error it carries.
 */
#include "lanelet2_export/lanelet2_error.hpp"

#include "support/format.hpp"

namespace korvane::lanelet2_export {

std::string Lanelet2Error::message() const {
  switch (kind) {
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
    // Leaves the switch for the return below it, which asks the carried error.
    case Kind::Shared:
      break;
  }
  return shared.message();
}

}  // namespace korvane::lanelet2_export
