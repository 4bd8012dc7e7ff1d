// Why a route of lanes cannot be driven on the built map, in the words the exports that drive
// vehicles along lanes (ClipGT's ego, GPUDrive's agents) and the module's check of their
// `route` argument share:
//
//   route_refusal(map, {})                   // "the route is empty"
//   route_refusal(map, {LaneId("lane/x")})   // "lane/x is not a lane of this map"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::core {

inline constexpr std::string_view kEmptyRoute = "the route is empty";

// "{lane} is not a lane of this map".
std::string missing_route_lane(const LaneId& lane);

// kEmptyRoute for no lanes, else missing_route_lane of the first lane the map lacks; none when
// the map has every lane.
std::optional<std::string> route_refusal(const Map& map, const std::vector<LaneId>& route);

}  // namespace korvane::core
