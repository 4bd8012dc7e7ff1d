#include "module/handle_args.hpp"

#include "core/ids/names.hpp"
#include "support/format.hpp"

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

std::optional<std::string> route_refusal(const core::Map& map,
                                         const std::vector<std::string>& route) {
  if (route.empty()) return "the route is empty";
  for (const core::LaneId& lane : core::qualified_lane_ids(route)) {
    if (map.lanes.get(lane) == nullptr) {
      return support::format("{} is not a lane of this map", lane);
    }
  }
  return std::nullopt;
}

}  // namespace korvane::module
