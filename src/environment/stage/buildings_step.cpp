/*
 * Runs one generator in two passes: once for each pad with building rules, then once for the town
 * if the map has rules of its own. A LotPlacement steers each call, holding a pad to a region and
 * the town to chosen roads and keep-outs. The town's placement reads the site parts, footprints
 * and corridor roads in `build`, so the steps that fill them must have run.
 */
#include "environment/stage/buildings_step.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "buildings/generate_buildings.hpp"
#include "environment/sites/part_name.hpp"
#include "environment/stage/town_placement.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

support::Result<void, EnvironmentError> generate(core::Map& map, const std::string& rules,
                                                 std::uint64_t seed,
                                                 const buildings::LotPlacement& placement) {
  auto done =
      buildings::generate_buildings_for_map(map, buildings::BuildingSettings{rules, seed}, placement);
  if (!done) return support::fail(EnvironmentError::building_rules(std::move(done).error()));
  return {};
}

}  // namespace

support::Result<void, EnvironmentError> build_stage_buildings(core::Map& map,
                                                              const EnvironmentSpec& spec,
                                                              StageBuild& build) {
  // The outcome's count is a difference of totals: 10 buildings before and 17 after give 7, pads
  // and town together.
  const std::size_t before = map.buildings.size();
  for (const PadSpec& pad : spec.pads) {
    if (!pad.building_rules) continue;
    buildings::LotPlacement inside_pad;
    inside_pad.regions.push_back(buildings::in_plan(pad.outline));
    // Taken afresh for each pad, so that the comparison below speaks of this pad alone.
    const std::size_t standing = map.buildings.size();
    KORVANE_TRY(generate(map, *pad.building_rules, pad.seed, inside_pad));
    // A pad left empty is no failure: it gets a note and the loop goes on to the next pad.
    if (map.buildings.size() == standing) {
      KORVANE_TRY_ASSIGN(const std::string id, part_identifier("pad", pad.name));
      build.outcome.notes.push_back(
          support::format("pad/{}: its building rules placed nothing: no lot along a road lies "
                          "inside the pad",
                          id));
    }
  }
  if (spec.building_rules) {
    buildings::LotPlacement town;
    town.keep_outs =
        town_keep_outs(map, build.parts, build.off_ground_footprints, build.corridor_roads);
    town.roads = town_frontage_roads(map, spec.site_roads, build.corridor_roads);
    KORVANE_TRY(generate(map, *spec.building_rules, spec.building_seed, town));
  }
  build.outcome.buildings_added = map.buildings.size() - before;
  return {};
}

}  // namespace korvane::environment
