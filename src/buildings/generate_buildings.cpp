/*
 * Fills a map with buildings by deriving each placed lot and keeping the results that stand clear.
 * The rules are compiled once and give both the lot attributes and the grammar for every
 * derivation. Two grids decide what is clear: one for the roads, which stays fixed, and one for
 * buildings, which grows as lots are accepted, so earlier lots take precedence over later ones.
 * New buildings and parts are gathered in lists and enter the map only after the last lot, so the
 * error returns leave it as it was.
 */
#include "buildings/generate_buildings.hpp"

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "buildings/compile_rules.hpp"
#include "buildings/derive_lot.hpp"
#include "buildings/lots.hpp"
#include "buildings/make_building.hpp"
#include "buildings/plane_grid.hpp"
#include "buildings/road_clearance.hpp"
#include "core/keywords/lane_words.hpp"
#include "support/format.hpp"
#include "support/hash.hpp"
#include "support/try.hpp"

namespace korvane::buildings {

namespace {

// Every part already on the map, in the arena's order.
PlaneGrid standing_buildings(const core::Map& map) {
  PlaneGrid grid(kPlaneGridCell);
  for (const core::BuildingPart& part : map.building_parts) {
    grid.insert(in_plan(part.solid.footprint.ring));
  }
  return grid;
}

// One overlapping part rejects all the buildings of the lot.
bool clear(const std::vector<DerivedBuilding>& derived, const PlaneGrid& roads,
           const PlaneGrid& buildings) {
  for (const DerivedBuilding& building : derived) {
    for (const DerivedPart& part : building.parts) {
      if (roads.overlaps(part.ring) || buildings.overlaps(part.ring)) return false;
    }
  }
  return true;
}

}  // namespace

std::uint64_t lot_seed(const core::RoadId& road, core::Side side, std::uint64_t number,
                       std::uint64_t seed) {
  // The key depends on the lot alone, so its seed does not change when other lots are added or
  // removed.
  return support::fnv1a64(support::format("{}/{}/{}", road, core::kSides.word(side), number)) ^ seed;
}

support::Result<void, BuildingRulesError> generate_buildings_for_map(
    core::Map& map, const BuildingSettings& settings, const LotPlacement& placement) {
  KORVANE_TRY_ASSIGN(CompiledRules rules, compile_building_rules(settings.rules));
  const LotAttributes attributes = rules.lots;
  const PlaneGrid roads = road_clearance_grid(map, attributes.setback);
  const std::vector<BuildingLot> lots = place_lots(lay_out_lots(map, attributes), placement);
  PlaneGrid standing = standing_buildings(map);

  std::vector<core::Building> new_buildings;
  std::vector<core::BuildingPart> new_parts;
  std::optional<std::string> first_failure;
  bool failed = false;
  for (const BuildingLot& lot : lots) {
    auto derived = derive_lot(rules, lot, kStartRule,
                              lot_seed(lot.road, lot.side, lot.number, settings.seed));
    if (!derived) {
      if (!first_failure) first_failure = derived.error().message();
      failed = true;
      continue;
    }
    // Tested before any ring of this lot enters the grid, so its own stacked parts do not count as
    // overlapping each other.
    if (derived->empty() || !clear(*derived, roads, standing)) continue;
    for (std::uint64_t i = 0; i < derived->size(); ++i) {
      const DerivedBuilding& building = (*derived)[i];
      // i is the position in the derived list, so a skipped building leaves a gap and the others
      // keep their numbers.
      auto made = make_building(building, lot, i, attributes.floor_height);
      // Another call's lot numbered alike already stands under this identifier.
      if (!made || map.buildings.contains(made->building.id)) continue;
      for (const DerivedPart& part : building.parts) standing.insert(part.ring);
      new_buildings.push_back(std::move(made->building));
      for (core::BuildingPart& part : made->parts) new_parts.push_back(std::move(part));
    }
  }
  // Failures are reported only if nothing was made. Lots that derived nothing or were not clear do
  // not count as failures, so a run with only those succeeds. first_failure is set whenever
  // `failed` is.
  if (failed && new_buildings.empty()) {
    return support::fail(BuildingRulesError::nothing_derived(lots.size(), *first_failure));
  }
  for (core::Building& building : new_buildings) {
    // Copied first, because the building that holds the identifier is moved in the same call.
    core::BuildingId id = building.id;
    (void)map.buildings.insert(std::move(id), std::move(building));
  }
  for (core::BuildingPart& part : new_parts) {
    core::BuildingPartId id = part.id;
    (void)map.building_parts.insert(std::move(id), std::move(part));
  }
  return {};
}

}  // namespace korvane::buildings
