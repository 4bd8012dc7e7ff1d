/*
 * Joins two edges into one ring, left forwards and right backwards, then derives from it the plan
 * copy, the bounds and the keys of the attached values.
 */
#include "core/mesh/surface_outline.hpp"

#include "support/fault.hpp"

namespace korvane::core {

void surface_outline_from_edges(std::vector<SurfaceOutline>& outlines, SurfaceSide left,
                                SurfaceSide right) {
  KORVANE_ASSERT(left.values.size() <= left.points.size() &&
                     right.values.size() <= right.points.size(),
                 "an outline side has at most one value per point");
  SurfaceOutline outline;
  outline.ring = std::move(left.points);
  outline.ring.insert(outline.ring.end(), right.points.rbegin(), right.points.rend());
  const std::size_t n = outline.ring.size();
  outline.vertex_values.reserve(left.values.size() + right.values.size());
  for (std::size_t k = 0; k < left.values.size(); ++k) {
    outline.vertex_values.push_back({k, left.values[k]});
  }
  for (std::size_t k = 0; k < right.values.size(); ++k) {
    // The right side was reversed, so its first point is last in the ring. With 3 left and 2 right
    // points n is 5, and right values 0 and 1 get keys 4 and 3.
    outline.vertex_values.push_back({n - 1 - k, right.values[k]});
  }
  outline.ring2d.reserve(n);
  for (const Point3& p : outline.ring) {
    outline.ring2d.push_back({p.x, p.y});
    outline.bounds.add(p.x, p.y);
  }
  outlines.push_back(std::move(outline));
}

}  // namespace korvane::core
