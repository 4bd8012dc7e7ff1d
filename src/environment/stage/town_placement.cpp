/*
 * Works out the two halves of the town's placement: the roads its lots may front and the rings
 * they must avoid. Frontage is what remains after the claims of sites, lent junctions and
 * corridors. The keep-outs are flat plan rings drawn from four sources, and a source that yields
 * no outline is skipped without an error.
 */
#include "environment/stage/town_placement.hpp"

#include <cmath>
#include <optional>
#include <variant>

#include "core/geometry/curve.hpp"
#include "core/structure/plan_path.hpp"
#include "environment/sites/lent_junction_roads.hpp"
#include "environment/stage/unclaimed_roads.hpp"

namespace korvane::environment {

namespace {

// How far the town keeps from a structure's outline; nothing for a bored tunnel.
std::optional<double> structure_clearance(const core::Structure& structure) {
  // A kind that is no bridge is taken to be a tunnel; std::get throws on anything else, so a new
  // kind needs its own branch before this point.
  if (std::holds_alternative<core::Bridge>(structure.kind)) return kBridgeClearance;
  if (std::get<core::Tunnel>(structure.kind).form == core::TunnelForm::Bored) return std::nullopt;
  return kOpenTunnelClearance;
}

}  // namespace

std::vector<core::RoadId> town_frontage_roads(const core::Map& map,
                                              std::span<const SiteRoad> site_roads,
                                              std::span<const CorridorRoad> corridor_roads) {
  // Lent junction roads are worked out from the same site roads, so both claims rest on one list.
  return unclaimed_roads(map, site_roads, lent_junction_roads(map, site_roads), corridor_roads);
}

std::vector<buildings::PlanRing> town_keep_outs(const core::Map& map,
                                                std::span<const SitePart> parts,
                                                std::span<const buildings::PlanRing> off_ground,
                                                std::span<const CorridorRoad> corridor_roads) {
  std::vector<buildings::PlanRing> rings;
  for (const SitePart& part : parts) rings.push_back(buildings::in_plan(part.outline));
  rings.insert(rings.end(), off_ground.begin(), off_ground.end());
  for (const CorridorRoad& entry : corridor_roads) {
    const core::Road* road = map.roads.get(entry.road);
    // A corridor road that is no longer on the map adds no ring.
    if (road == nullptr) continue;
    const double length = core::Curve::length(road->reference_line);
    // An infinite or NaN length would make a span with no usable end, so such a road is left out.
    if (!std::isfinite(length)) continue;
    // Covers the road from end to end: a length of 400 m gives the span 0 to 400.
    const core::RoadSpan whole{entry.road, 0.0, length};
    if (auto outline = core::structure_plan_path(map, {&whole, 1}, kCorridorRoadClearance)) {
      rings.push_back(buildings::in_plan(*outline));
    }
  }
  for (const core::Structure& structure : map.structures) {
    const std::optional<double> clearance = structure_clearance(structure);
    // No clearance means no ring at all, which differs from a clearance of 0.
    if (!clearance) continue;
    if (auto outline = core::structure_plan_path_or_empty(map, structure.carries, *clearance)) {
      rings.push_back(buildings::in_plan(*outline));
    }
  }
  return rings;
}

}  // namespace korvane::environment
