/*
 * Builds lines and polylines from raw points, checking coordinates first and then that the points
 * are far enough apart. Bad input comes back as a GeometryError rather than a degenerate curve.
 */
#include "core/geometry/curve_from_points.hpp"

#include <utility>
#include <vector>

namespace korvane::core {

using support::fail;
using support::Result;

Result<Curve, GeometryError> straight_line(const Point3& a, const Point3& b) {
  if (!is_usable(a) || !is_usable(b)) return fail(GeometryError::non_finite_coordinate());
  // Measured in plan, so two points one above the other are refused however far apart in height.
  if (plan_distance(a, b) < kPointEpsilon) return fail(GeometryError::no_horizontal_extent());
  return Curve{Line3{a, b}};
}

Result<Curve, GeometryError> polyline_through(std::span<const Point3> points) {
  std::vector<Point3> kept;
  kept.reserve(points.size());
  for (const Point3& point : points) {
    if (!is_usable(point)) return fail(GeometryError::non_finite_coordinate());
    // Compares with the last point kept, not the last one given: at 0, 0.6 and 1.2 times the
    // epsilon along a line, the second is dropped and the third kept.
    if (!kept.empty() && distance(kept.back(), point) < kPointEpsilon) continue;
    kept.push_back(point);
  }
  if (kept.size() < 2) return fail(GeometryError::too_few_points(kept.size()));
  return Curve{Polyline3{std::move(kept)}};
}

Result<Curve, GeometryError> segment_curve(const Point3& a, const Point3& b) {
  if (!is_finite(a) || !is_finite(b)) return fail(GeometryError::non_finite_coordinate());
  // Two coinciding points count as one, hence the 1 in the error.
  if (distance(a, b) < kPointEpsilon) return fail(GeometryError::too_few_points(1));
  return Curve{Polyline3{{a, b}}};
}

}  // namespace korvane::core
