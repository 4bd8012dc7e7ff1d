// A derived building as records of the built map.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "buildings/derive_lot.hpp"
#include "buildings/lots.hpp"
#include "core/map/building.hpp"

namespace korvane::buildings {

struct MadeBuilding {
  core::Building building;
  std::vector<core::BuildingPart> parts;  // in the building's order
};

// "building/{road name}/{side}/{lot number}/{index}" with one part per usable mass, numbered
// from 0 among the kept ones: a part needs a positive finite wall, finite points and a ring
// of at least 1e-9 m² once repeated points are gone; its footprint runs anticlockwise at
// its base height. Levels are wall height over `floor_height`, rounded, at least 1 and at
// most 2^32 − 1. Nothing when no part is usable.
std::optional<MadeBuilding> make_building(DerivedBuilding derived, const BuildingLot& lot,
                                          std::uint64_t index, double floor_height);

}  // namespace korvane::buildings
