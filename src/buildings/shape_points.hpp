// A finished shape of a derivation as points on the map.
#pragma once

#include <vector>

#include "buildings/shape.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"

namespace korvane::buildings {

struct ShapePoints {
  std::vector<core::Point3> points;
  core::PlanPoint centroid;  // mean of every point, repeats included
  double low = 0;            // least z
  double high = 0;           // greatest z
};

// A polygon prism's points at its foot and at its top; a triangle's or trapezoid's corners
// (its fractions clamped to [0, 1]); any other geometry the eight corners of its scope box.
ShapePoints shape_points(const TerminalShape& shape);

// Every extent of the scope greater than 1e-6 m: a mass; otherwise a face.
bool is_solid(const Scope& scope);

}  // namespace korvane::buildings
