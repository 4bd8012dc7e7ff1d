// Which road each building is written with: its frontage road when that is on the map, else
// the ordinary road with the nearest reference-line vertex to its lowest part's centroid.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::opendrive {

// Each road's buildings in building-arena order; a building that finds no road is left out.
std::unordered_map<core::RoadId, std::vector<const core::Building*>> buildings_by_road(
    const core::Map& map);

}  // namespace korvane::opendrive
