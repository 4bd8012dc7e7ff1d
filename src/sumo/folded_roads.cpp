/*
 * Picks out a map's folded roads with a per-road test that runs its cheap checks first and
 * measures the length of the line last.
 */
#include "sumo/folded_roads.hpp"

#include <algorithm>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "sumo/written_lanes.hpp"

namespace korvane::sumo {

bool folded_road(const core::Map& map, const core::Road& road) {
  if (road.junction || road.sections.empty()) return false;
  const bool written =
      std::any_of(road.lanes.begin(), road.lanes.end(), [&](const core::LaneId& id) {
        // An id the map has no lane for counts as no written lane.
        const core::Lane* lane = map.lanes.get(id);
        return lane && written_lane_type(lane->lane_type);
      });
  if (!written) return false;
  // A line is never shorter than the distance between its ends: measured only when that is
  // short.
  const core::Curve& line = road.reference_line;
  const double ends_apart = core::distance(core::Curve::start(line), core::Curve::end(line));
  if (ends_apart >= kShortestEdge) return false;
  // Close ends alone do not decide it: a 30 m loop may end 0.05 m from its start, and its length
  // keeps it unfolded.
  return core::Curve::length(line) < kShortestEdge;
}

std::vector<core::RoadId> folded_roads(const core::Map& map) {
  std::vector<core::RoadId> out;
  for (const core::Road& road : map.roads) {
    if (folded_road(map, road)) out.push_back(road.id);
  }
  return out;
}

}  // namespace korvane::sumo
