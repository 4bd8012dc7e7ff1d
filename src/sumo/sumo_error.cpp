/*
 * Words an export error as one sentence and adds to a shared one the place where it arose. The
 * SUMO kinds are worded here; a Shared error leaves both tasks to the ExportError it carries.
 */
#include "sumo/sumo_error.hpp"

#include <utility>

#include "export/geometry_place.hpp"
#include "sumo/folded_roads.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::string SumoError::message() const {
  switch (kind) {
    case Kind::Unbuilt:
      return support::format("no SUMO element was built for {}", text);
    case Kind::LateralAcceleration:
      return support::format("a curve's lateral acceleration has to be positive, not {}", value);
    case Kind::NoEdge:
      return support::format(
          "the map has nothing a SUMO network can carry: no road outside a junction, {} m long "
          "or more, has a driving, shoulder, sidewalk or biking lane to make an edge of, and "
          "netconvert builds no network without one",
          kShortestEdge);
    // No default label, so a compiler can warn when a new kind has no case.
    case Kind::Shared:
      break;
  }
  return shared.message();
}

SumoError said_at(SumoError error, std::string_view place) {
  if (error.kind != SumoError::Kind::Shared) return error;
  // Building from an ExportError sets the kind to Shared again.
  return SumoError(exports::said_at(std::move(error.shared), place));
}

}  // namespace korvane::sumo
