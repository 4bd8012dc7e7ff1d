// The closed outline of one road-surface piece, which the surface meshes hand to the terrain
// mesh (also made under the name push_surface_outline).
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/terrain/plan_bounds.hpp"

namespace korvane::core {

// A point attached to a ring vertex.
struct RingValue {
  std::size_t ring_index = 0;
  Point3 value;

  friend bool operator==(const RingValue&, const RingValue&) = default;
};

struct SurfaceOutline {
  std::vector<Point3> ring;  // the left edge in order, then the right edge reversed; open
  std::vector<RingValue> vertex_values;  // the surface meshes attach the verge points here
  std::vector<PlanPoint> ring2d;  // `ring` in plan
  PlanBounds bounds;              // of `ring`, coordinates that are not numbers skipped

  friend bool operator==(const SurfaceOutline&, const SurfaceOutline&) = default;
};

// One side of a surface: its edge points and the values attached to them, the k-th value to
// the k-th point (at most one value per point).
struct SurfaceSide {
  std::vector<Point3> points;
  std::vector<Point3> values;
};

// Appends the outline of the surface between the two sides: the left side's k-th value is
// keyed by ring index k, the right side's by n − 1 − k (n the ring's length), so each value
// stays with its point.
void surface_outline_from_edges(std::vector<SurfaceOutline>& outlines, SurfaceSide left,
                                SurfaceSide right);

}  // namespace korvane::core
