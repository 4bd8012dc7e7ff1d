/*
 * Turns the handles taken from Python into the core's references by copying identifiers and
 * indices as they stand; no map is asked whether the element exists.
 */
#include "module/handle_args.hpp"


namespace korvane::module {

core::LaneRef lane_ref(const LaneRefHandle& lane) { return core::LaneRef{lane.road, lane.index}; }

std::vector<core::LaneRef> lane_refs(const std::vector<LaneRefHandle>& lanes) {
  std::vector<core::LaneRef> out;
  out.reserve(lanes.size());
  for (const LaneRefHandle& lane : lanes) out.push_back(lane_ref(lane));
  return out;
}

std::optional<core::JunctionId> junction_id(const std::optional<JunctionHandle>& junction) {
  if (!junction) return std::nullopt;
  return junction->id;
}

}  // namespace korvane::module
