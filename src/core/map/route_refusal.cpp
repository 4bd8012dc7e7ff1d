/*
 * Tests a route against the map's lanes and words the first obstacle found; lanes are tried in
 * route order, so later missing ones go unreported.
 */
#include "core/map/route_refusal.hpp"

#include "support/format.hpp"

namespace korvane::core {

std::string missing_route_lane(const LaneId& lane) {
  return support::format("{} is not a lane of this map", lane);
}

std::optional<std::string> route_refusal(const Map& map, const std::vector<LaneId>& route) {
  if (route.empty()) return std::string(kEmptyRoute);
  for (const LaneId& lane : route) {
    if (map.lanes.get(lane) == nullptr) return missing_route_lane(lane);
  }
  return std::nullopt;
}

}  // namespace korvane::core
