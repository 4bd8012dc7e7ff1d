/*
 * Finds the roads left over once all claims are taken out. The identifiers from three lists go
 * into one set, then a single walk over the map's roads keeps those not in it, so the result
 * follows the map's order and not that of the lists.
 */
#include "environment/stage/unclaimed_roads.hpp"

#include <unordered_set>

namespace korvane::environment {

std::vector<core::RoadId> unclaimed_roads(const core::Map& map,
                                          std::span<const SiteRoad> site_roads,
                                          std::span<const core::JunctionSiteRoads> junction_roads,
                                          std::span<const CorridorRoad> corridor_roads) {
  // A road claimed twice, say by a site and a corridor, counts once.
  std::unordered_set<core::RoadId> claimed;
  for (const SiteRoad& entry : site_roads) claimed.insert(entry.road);
  for (const core::JunctionSiteRoads& group : junction_roads) {
    claimed.insert(group.roads.begin(), group.roads.end());
  }
  for (const CorridorRoad& entry : corridor_roads) claimed.insert(entry.road);
  std::vector<core::RoadId> roads;
  for (const core::Road& road : map.roads) {
    // Decided by form alone, so a motorway is left out even when nothing claims it.
    if (road.form == core::RoadForm::Motorway || road.form == core::RoadForm::SlipRoad) continue;
    if (!claimed.contains(road.id)) roads.push_back(road.id);
  }
  return roads;
}

}  // namespace korvane::environment
