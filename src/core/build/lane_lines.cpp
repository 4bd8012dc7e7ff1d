/*
 * Gives a lane's curves and points in the direction its traffic runs, and measures along curves.
 * Distances are taken on the sampled polyline rather than the curve itself, so they depend on the
 * step, and a failure in sampling or reversing is handed on to the caller.
 */
#include "core/build/lane_lines.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "support/fault.hpp"

namespace korvane::core {

using support::fail;
using support::Result;

Result<LaneLines, GeometryError> lane_centerline(const Lane& lane, double step) {
  if (lane.direction == Direction::Forward) {
    return LaneLines{lane.left_boundary, lane.right_boundary, lane.centerline};
  }
  // Facing backwards swaps the sides: the lane's right boundary is on the traveller's left, so the
  // boundaries trade places as well as being reversed.
  auto left = Curve::reversed(lane.right_boundary, step);
  if (!left) return fail(std::move(left).error());
  auto right = Curve::reversed(lane.left_boundary, step);
  if (!right) return fail(std::move(right).error());
  auto centre = Curve::reversed(lane.centerline, step);
  if (!centre) return fail(std::move(centre).error());
  return LaneLines{std::move(left).value(), std::move(right).value(), std::move(centre).value()};
}

Result<std::vector<Point3>, GeometryError> lane_centerline_along_travel(const Lane& lane,
                                                                       double step) {
  auto polyline = Curve::to_polyline(lane.centerline, step);
  if (!polyline) return fail(std::move(polyline).error());
  std::vector<Point3> points = std::move(polyline).value().points;
  if (lane.direction == Direction::Backward) std::reverse(points.begin(), points.end());
  return points;
}

Result<Point3, GeometryError> point_at_distance(const Curve& curve, double step, bool from_end,
                                                double distance) {
  auto polyline = Curve::to_polyline(curve, step);
  if (!polyline) return fail(std::move(polyline).error());
  std::vector<Point3>& points = polyline->points;
  KORVANE_ASSERT(points.size() >= 2, "a polyline has at least two vertices");
  if (from_end) std::reverse(points.begin(), points.end());
  // Written so that NaN, which fails the comparison, becomes 0 too.
  double remaining = distance > 0 ? distance : 0;
  // With vertices at 0, 4 and 10 m, a distance of 6 uses up the first 4 m and lands 2/6 of the way
  // along the second segment.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point3& p = points[i];
    const Point3& q = points[i + 1];
    // The parameter called distance hides the function of that name, hence the qualifier.
    const double length = core::distance(p, q);
    if (remaining <= length) {
      // Repeated vertices would otherwise give 0 / 0 and a NaN point.
      if (length == 0) return p;
      return p + (q - p) * (remaining / length);
    }
    remaining -= length;
  }
  return points.back();
}

Result<Curve, GeometryError> segment_curve(const Point3& a, const Point3& b) {
  // Has to come before the length test, which a NaN distance would pass.
  if (!is_finite(a) || !is_finite(b)) return fail(GeometryError::non_finite_coordinate());
  if (distance(a, b) < kPointEpsilon) return fail(GeometryError::too_few_points(1));
  return Curve{Polyline3{{a, b}}};
}

}  // namespace korvane::core
