// The closed shell of a building part: base, walls and roof faces of its solid.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/building.hpp"

namespace korvane::core {

// A planar face, anticlockwise seen from outside when the footprint runs anticlockwise
// seen from above.
using ShellFace = std::vector<Point3>;

// The base (the footprint reversed), one wall per footprint edge in ring order, then the
// roof faces over the footprint raised by the wall height. Never fails.
std::vector<ShellFace> shell(const Solid& solid);
std::vector<ShellFace> shell(const BuildingPart& part);

}  // namespace korvane::core
