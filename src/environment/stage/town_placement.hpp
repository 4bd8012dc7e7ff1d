// Where the town may build: the roads its lots front, and the outlines it keeps clear of.
#pragma once

#include <span>
#include <vector>

#include "buildings/plan_ring.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/sites/site_parts.hpp"

namespace korvane::environment {

// How far the town keeps from the sides of a corridor road, and from the outline of a
// bridge or of a tunnel open from above, in metres.
inline constexpr double kCorridorRoadClearance = 25.0;
inline constexpr double kBridgeClearance = 5.0;
inline constexpr double kOpenTunnelClearance = 2.0;

// The roads no site, no junction lent to a site and no corridor road being worked claims,
// motorways and slip roads left out (unclaimed_roads), in the map's order.
std::vector<core::RoadId> town_frontage_roads(const core::Map& map,
                                              std::span<const SiteRoad> site_roads,
                                              std::span<const CorridorRoad> corridor_roads);

// What the town keeps clear of, in this order: the site parts' outlines; the off-ground
// footprints of the motorway steps; each corridor road's outline over its whole length,
// widened by 25 m a side; each structure's in arena order (a bridge's widened by 5 m, a
// cut-and-cover tunnel's or an underpass's by 2 m; a bored tunnel keeps nothing clear).
// An outline that cannot be made is passed over.
std::vector<buildings::PlanRing> town_keep_outs(const core::Map& map,
                                                std::span<const SitePart> parts,
                                                std::span<const buildings::PlanRing> off_ground,
                                                std::span<const CorridorRoad> corridor_roads);

}  // namespace korvane::environment
