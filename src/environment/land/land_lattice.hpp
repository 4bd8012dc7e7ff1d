// The square lattice of land nodes over everything the land is built round, widened by the
// margin.
#pragma once

#include <cstdint>

#include "core/terrain/plan_bounds.hpp"

namespace korvane::environment {

struct LandLattice {
  double x0 = 0;  // node (0, 0): the extent's minimum corner less the margin
  double y0 = 0;
  double cell = 1;
  // Cells along x and y: ⌈span / cell⌉ (0 when not a number), as floats that cannot wrap.
  double nx = 0;
  double ny = 0;

  // (nx + 1)·(ny + 1) nodes: columns i = 0 … nx at x = i·cell + x0, rows j = 0 … ny likewise.
  double size() const { return (nx + 1) * (ny + 1); }
};

LandLattice land_lattice(const core::PlanBounds& extent, double margin, double cell);

}  // namespace korvane::environment
