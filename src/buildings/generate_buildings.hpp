// Building generation on a built map: lots along its roads, each derived by the rules with a
// seed of its own, kept where they stand clear of the roads and of every building already
// standing, and appended to the map's buildings and building parts.
//
//   BuildingSettings settings{rules_text, seed};
//   LotPlacement town{.keep_outs = outlines, .roads = frontage_roads};
//   auto done = generate_buildings_for_map(map, settings, town);
#pragma once

#include <cstdint>
#include <string>

#include "buildings/building_rules_error.hpp"
#include "buildings/lot_placement.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

// A rule text (already resolved from a preset name or written out; compiled again by every
// call) and the caller's seed.
struct BuildingSettings {
  std::string rules;
  std::uint64_t seed = 0;

  friend bool operator==(const BuildingSettings&, const BuildingSettings&) = default;
};

// The lot key "{road id}/{side}/{number}" hashed with FNV-1a 64, XOR the caller's seed.
std::uint64_t lot_seed(const core::RoadId& road, core::Side side, std::uint64_t number,
                       std::uint64_t seed);

// Appends the buildings and parts the rules derive on the placement's lots, in lot order.
// A lot whose derivation fails stays empty; when some lot failed and no building was made,
// the result is NothingDerived with the count of placed lots and the first failure, and
// the map is untouched. A building whose identifier the map already holds (another call's
// lot numbered alike) is dropped whole and reserves no ground.
support::Result<void, BuildingRulesError> generate_buildings_for_map(
    core::Map& map, const BuildingSettings& settings, const LotPlacement& placement);

}  // namespace korvane::buildings
