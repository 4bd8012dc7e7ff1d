/*
 * Builds the display text of a land error from whichever member its kind selects.
 */
#include "environment/records/land_error.hpp"

#include "support/cancellation.hpp"
#include "support/format.hpp"

namespace korvane::environment {

std::string LandError::message() const {
  switch (kind) {
    case Kind::Message:
    case Kind::OutOfMemory:
      // Here text already starts with "out of memory" for OutOfMemory, so only the prefix is
      // added.
      return "land: " + text;
    case Kind::Geometry:
      return "land: " + geometry.message();
    case Kind::Tin:
      return "land: " + tin.message();
    case Kind::AlreadyOnMap:
      return support::format("{} is already on the map", text);
    case Kind::Stopped:
      return support::Stopped{}.message();
  }
  return {};
}

}  // namespace korvane::environment
