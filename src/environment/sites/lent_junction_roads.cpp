/*
 * Turns the site roads into a lookup from road to site and collects what the junction walk yields
 * with it.
 */
#include "environment/sites/lent_junction_roads.hpp"

#include <string>
#include <unordered_map>
#include <utility>

namespace korvane::environment {

std::vector<core::JunctionSiteRoads> lent_junction_roads(const core::Map& map,
                                                         std::span<const SiteRoad> site_roads) {
  std::unordered_map<core::RoadId, std::string> road_sites;
  // try_emplace leaves an existing entry alone: a road listed under A and then B stays with A.
  for (const SiteRoad& entry : site_roads) road_sites.try_emplace(entry.road, entry.site);
  std::vector<core::JunctionSiteRoads> lent;
  core::JunctionSiteRoadsIter walk(map.junctions, road_sites);
  while (auto next = walk.next()) lent.push_back(std::move(*next));
  return lent;
}

}  // namespace korvane::environment
