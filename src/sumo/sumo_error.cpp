#include "sumo/sumo_error.hpp"

#include "sumo/folded_roads.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

SumoError SumoError::located(SumoError error, std::string_view where) {
  if (error.kind == Kind::Shared && error.shared.kind == exports::ExportError::Kind::Geometry) {
    error.shared.sentence = support::format("{}: {}", where, error.shared.sentence);
  }
  return error;
}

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
    case Kind::Shared:
      break;
  }
  return shared.message();
}

}  // namespace korvane::sumo
