// The roads junctions lend to sites: the connecting roads of every junction whose incoming
// roads all belong to one site.
#pragma once

#include <span>
#include <vector>

#include "core/map/map.hpp"
#include "core/terrain/junction_site_roads.hpp"
#include "environment/records/environment_desc.hpp"

namespace korvane::environment {

// In the map's junction order (JunctionSiteRoadsIter), each with the normalised site name; a
// road named twice among the site roads belongs to the site it was named with first.
std::vector<core::JunctionSiteRoads> lent_junction_roads(const core::Map& map,
                                                         std::span<const SiteRoad> site_roads);

}  // namespace korvane::environment
