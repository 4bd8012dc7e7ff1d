#include "core/builder/objects/rule_lanes.hpp"

namespace korvane::core {

EditResult<std::vector<LaneId>> collect_rule_lanes(const Map& map,
                                                   std::span<const LaneRef> references) {
  std::vector<LaneId> lanes;
  lanes.reserve(references.size());
  for (const LaneRef& reference : references) {
    LaneId id = lane_id(reference);
    if (!map.lanes.contains(id)) return support::fail(MapEditError::no_such_lane(id.text()));
    lanes.push_back(std::move(id));
  }
  return lanes;
}

}  // namespace korvane::core
