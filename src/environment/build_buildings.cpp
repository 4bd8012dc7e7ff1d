/*
 * Fills the map with buildings in two passes through the same generator: one call for each pad
 * that has rules, held inside its outline, then one for the town. The passes share the map, so the
 * town is placed with the pads' buildings already on it, and the first failure ends the step.
 */
#include "environment/build_buildings.hpp"

#include <utility>

#include "buildings/generate_buildings.hpp"
#include "environment/town_placement.hpp"

namespace korvane::environment {

support::Result<std::uint64_t, EnvironmentError> build_buildings(
    core::Map& map, const EnvironmentSpec& spec, std::span<const CorridorRoad> corridor_roads) {
  const std::size_t before = map.buildings.size();
  for (const PadSpec& pad : spec.pads) {
    if (!pad.building_rules) continue;
    buildings::LotPlacement inside_pad;
    inside_pad.regions.push_back(buildings::in_plan(pad.outline));
    auto done = buildings::generate_buildings_for_map(
        map, buildings::BuildingSettings{*pad.building_rules, pad.seed}, inside_pad);
    // Buildings of earlier pads stay on the map; nothing is undone here.
    if (!done) return support::fail(EnvironmentError::building_rules(std::move(done).error()));
  }
  if (spec.building_rules) {
    buildings::LotPlacement town;
    town.keep_outs = town_keep_outs(map, corridor_roads);
    town.roads = town_frontage_roads(map, spec.site_roads, corridor_roads);
    auto done = buildings::generate_buildings_for_map(
        map, buildings::BuildingSettings{*spec.building_rules, spec.building_seed}, town);
    if (!done) return support::fail(EnvironmentError::building_rules(std::move(done).error()));
  }
  // Counted as the growth of the list, which holds as long as nothing in between removes a
  // building.
  return static_cast<std::uint64_t>(map.buildings.size() - before);
}

}  // namespace korvane::environment
