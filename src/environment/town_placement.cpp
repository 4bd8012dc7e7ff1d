/*
 * Chooses the roads a town may front on and the rings it must keep out of. The two public
 * functions share no state and can be called in either order. A corridor road is barred from
 * frontage by the first and turned into a keep-out ring by the second, while a site road is only
 * barred.
 */
#include "environment/town_placement.hpp"

#include <cmath>
#include <optional>
#include <unordered_set>
#include <variant>

#include "core/geometry/curve.hpp"
#include "core/structure/plan_path.hpp"

namespace korvane::environment {

namespace {

// How far the town keeps from a structure's outline; nothing for a bored tunnel.
std::optional<double> structure_clearance(const core::Structure& structure) {
  if (std::holds_alternative<core::Bridge>(structure.kind)) return kBridgeClearance;
  // Past the bridge test the kind is read as a tunnel; std::get throws on any other alternative,
  // so a new kind needs its own branch first.
  if (std::get<core::Tunnel>(structure.kind).form == core::TunnelForm::Bored) return std::nullopt;
  return kOpenTunnelClearance;
}

}  // namespace

std::vector<core::RoadId> town_frontage_roads(const core::Map& map,
                                              std::span<const SiteRoad> site_roads,
                                              std::span<const CorridorRoad> corridor_roads) {
  std::unordered_set<core::RoadId> claimed;
  for (const SiteRoad& entry : site_roads) claimed.insert(entry.road);
  for (const CorridorRoad& entry : corridor_roads) claimed.insert(entry.road);
  std::vector<core::RoadId> roads;
  for (const core::Road& road : map.roads) {
    if (road.form == core::RoadForm::Motorway || road.form == core::RoadForm::SlipRoad) continue;
    // Roads come out in map order, whatever the order of the two claiming lists.
    if (claimed.contains(road.id)) continue;
    roads.push_back(road.id);
  }
  return roads;
}

std::vector<buildings::PlanRing> town_keep_outs(const core::Map& map,
                                                std::span<const CorridorRoad> corridor_roads) {
  std::vector<buildings::PlanRing> rings;
  for (const CorridorRoad& entry : corridor_roads) {
    const core::Road* road = map.roads.get(entry.road);
    if (road == nullptr) continue;
    const double length = core::Curve::length(road->reference_line);
    // A length that is not finite gives no usable end station, so the road adds no ring.
    if (!std::isfinite(length)) continue;
    // The road from station 0 to its end as a single span, so that the outline routine for
    // structures serves it too.
    const core::RoadSpan whole{entry.road, 0.0, length};
    if (auto outline = core::structure_plan_path(map, {&whole, 1}, kCorridorRoadClearance)) {
      rings.push_back(buildings::in_plan(*outline));
    }
  }
  for (const core::Structure& structure : map.structures) {
    const std::optional<double> clearance = structure_clearance(structure);
    if (!clearance) continue;
    if (auto outline = core::structure_plan_path_or_empty(map, structure.carries, *clearance)) {
      rings.push_back(buildings::in_plan(*outline));
    }
  }
  return rings;
}

}  // namespace korvane::environment
