#include "sumo/folded_roads.hpp"

#include <algorithm>

#include "core/geometry/curve.hpp"
#include "sumo/written_lanes.hpp"

namespace korvane::sumo {

bool folded_road(const core::Map& map, const core::Road& road) {
  if (road.junction || road.sections.empty()) return false;
  const bool written = std::any_of(road.lanes.begin(), road.lanes.end(), [&](const core::LaneId& id) {
    const core::Lane* lane = map.lanes.get(id);
    return lane && written_lane_type(lane->lane_type);
  });
  return written && core::Curve::length(road.reference_line) < kShortestEdge;
}

std::vector<core::RoadId> folded_roads(const core::Map& map) {
  std::vector<core::RoadId> out;
  for (const core::Road& road : map.roads) {
    if (folded_road(map, road)) out.push_back(road.id);
  }
  return out;
}

}  // namespace korvane::sumo
