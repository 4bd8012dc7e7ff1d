/*
 * Drops heights from 3D points and measures the plan rings that result: bounding box, signed area
 * and a point test for convex rings. Both edge loops wrap the index, so the last point joins back
 * to the first without being stored twice.
 */
#include "buildings/plan_ring.hpp"

#include <cmath>

namespace korvane::buildings {

bool PlanBox::finite() const {
  return std::isfinite(min_x) && std::isfinite(min_y) && std::isfinite(max_x) &&
         std::isfinite(max_y);
}

bool PlanBox::meets(const PlanBox& other) const {
  return max_x >= other.min_x && other.max_x >= min_x && max_y >= other.min_y &&
         other.max_y >= min_y;
}

PlanRing in_plan(std::span<const core::Point3> points) {
  PlanRing ring;
  ring.reserve(points.size());
  for (const core::Point3& p : points) ring.push_back({p.x, p.y});
  return ring;
}

PlanBox plan_box(std::span<const core::PlanPoint> ring) {
  PlanBox box;
  for (const core::PlanPoint& p : ring) {
    // fmin and fmax return the other operand when one is NaN, which is how a NaN coordinate drops
    // out.
    box.min_x = std::fmin(box.min_x, p.x);
    box.min_y = std::fmin(box.min_y, p.y);
    box.max_x = std::fmax(box.max_x, p.x);
    box.max_y = std::fmax(box.max_y, p.y);
  }
  return box;
}

double plan_signed_area(std::span<const core::PlanPoint> ring) {
  double sum = 0;
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const core::PlanPoint& a = ring[i];
    const core::PlanPoint& b = ring[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  // The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, so its area is 1.
  return sum / 2;
}

bool inside_convex(std::span<const core::PlanPoint> ring, core::PlanPoint point) {
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const core::PlanPoint& a = ring[i];
    const core::PlanPoint& b = ring[(i + 1) % n];
    const double cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    // Negated so that a NaN cross product counts as outside.
    if (!(cross >= -1e-9)) return false;
  }
  return true;
}

}  // namespace korvane::buildings
