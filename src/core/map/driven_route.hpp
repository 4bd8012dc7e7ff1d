// The lanes a vehicle drives along a route, as ClipGT's ego and GPUDrive's agents drive them:
// only lanes that have length. A lane shorter than kShortestDriven along its road (a lane
// section of a micrometre, as converters write them at rounded stations) is passed over, so
// that the lanes either side of it are joined as the lane it continues; what it holds is no
// more than a sideways step between them.
//
//   driven_lanes(map, {a, tiny, b})      // {a, b}
//   default_driven_route(map)            // from the first driving lane whose route has length
#pragma once

#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The least a lane, or a route, runs along its road to be driven, metres.
inline constexpr double kShortestDriven = 0.001;

// How far the lane runs along its road: its section's stations apart.
double driven_length(const Lane& lane);

// The route without the lanes shorter than kShortestDriven; a lane the map lacks stays, for
// the caller to refuse.
std::vector<LaneId> driven_lanes(const Map& map, const std::vector<LaneId>& route);

// lane_route from `start`, driven_lanes of it.
std::vector<LaneId> driven_route_from(const Map& map, const LaneId& start);

// A route when none is given: driven_route_from the first lane in map order that is a driving
// or biking lane of a road outside every junction and from which the route has length. Refused
// with "the map has no drivable lane outside a junction" when there is no such lane at all,
// and, when there are some but every route from them is shorter than kShortestDriven, with
// "the route is shorter than one segment: ..." naming those lanes and how far each route runs.
support::Result<std::vector<LaneId>, std::string> default_driven_route(const Map& map);

}  // namespace korvane::core
