// The heights bridge supports stand on, taken from the land.
#pragma once

#include "core/map/map.hpp"
#include "core/map/tin.hpp"
#include "core/terrain/terrain_grid.hpp"

namespace korvane::environment {

// Gives every support of every bridge (tunnels are passed over) the height its foot stands
// on: the land's height under the footprint's centroid when that lies below the footprint's
// lowest point, else that point's height; none where the land does not lie under the
// centroid. `land` may be the map's own surface: only the structures change.
void set_support_bases(core::Map& map, const core::Tin& land);

// The same over a grid already built on the land.
void set_support_bases(core::Map& map, const core::TerrainGrid& land);

}  // namespace korvane::environment
