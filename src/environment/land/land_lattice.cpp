/*
 * Derives a lattice's corner and cell counts from an extent widened on all four sides.
 */
#include "environment/land/land_lattice.hpp"

#include "environment/land/land_node_limit.hpp"

namespace korvane::environment {

LandLattice land_lattice(const core::PlanBounds& extent, double margin, double cell) {
  LandLattice lattice;
  lattice.cell = cell;
  lattice.x0 = extent.min_x - margin;
  lattice.y0 = extent.min_y - margin;
  // A widened span of 95 with cell 10 gives 10 cells, so the last node lies 5 past the widened
  // maximum.
  lattice.nx = point_count(((extent.max_x + margin) - lattice.x0) / cell);
  lattice.ny = point_count(((extent.max_y + margin) - lattice.y0) / cell);
  return lattice;
}

}  // namespace korvane::environment
