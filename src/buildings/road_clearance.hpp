// The ground buildings keep clear of: every road's band between its outer edges widened by
// the setback, as triangles in a plane grid.
#pragma once

#include "buildings/plane_grid.hpp"
#include "core/map/map.hpp"

namespace korvane::buildings {

// Every road of the map (junction roads too), sampled where its lanes change; a road that
// does not sample adds nothing.
PlaneGrid road_clearance_grid(const core::Map& map, double setback);

}  // namespace korvane::buildings
