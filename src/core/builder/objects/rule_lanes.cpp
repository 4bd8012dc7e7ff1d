/*
 * Looks each described lane up in the built map and gathers the identifiers, stopping at the first
 * miss.
 */
#include "core/builder/objects/rule_lanes.hpp"

namespace korvane::core {

EditResult<std::vector<LaneId>> collect_rule_lanes(const Map& map,
                                                   std::span<const LaneRef> references) {
  std::vector<LaneId> lanes;
  lanes.reserve(references.size());
  for (const LaneRef& reference : references) {
    const LaneId id = lane_id(reference);
    const Lane* lane = map.lanes.get(id);
    // Identifiers gathered so far are dropped with the failure; an empty reference list succeeds
    // with an empty result.
    if (!lane) return support::fail(MapEditError::no_such_lane(id.text()));
    lanes.push_back(lane->id);  // the lane's own identifier, sharing its text
  }
  return lanes;
}

}  // namespace korvane::core
