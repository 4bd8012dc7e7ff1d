// Roads too short to be SUMO edges. netconvert builds an edge only between two distinct nodes
// some way apart; a road outside a junction whose reference line is shorter than
// kShortestEdge is folded into the roads it links instead: none of its lanes is written, its
// two ends become one node, and the connection search passes over its lanes as it passes over
// a junction's connector lanes, so the movements through it join the roads on either side.
#pragma once

#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/map/road.hpp"

namespace korvane::sumo {

inline constexpr double kShortestEdge = 0.1;  // metres of reference line

// Whether the road is folded: outside a junction, with a lane of a type SUMO writes, and a
// reference line shorter than kShortestEdge.
bool folded_road(const core::Map& map, const core::Road& road);

// The folded roads, in the map's road order.
std::vector<core::RoadId> folded_roads(const core::Map& map);

}  // namespace korvane::sumo
