// The roads no site and no corridor claims, along which the town may lay out lots.
#pragma once

#include <span>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/junction_site_roads.hpp"
#include "environment/records/environment_desc.hpp"

namespace korvane::environment {

// The map's roads in arena order that none of the site roads, the site junctions' roads and
// the corridor roads names (by identifier text), leaving out motorways and slip roads.
std::vector<core::RoadId> unclaimed_roads(const core::Map& map,
                                          std::span<const SiteRoad> site_roads,
                                          std::span<const core::JunctionSiteRoads> junction_roads,
                                          std::span<const CorridorRoad> corridor_roads);

}  // namespace korvane::environment
