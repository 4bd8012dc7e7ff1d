/*
 * Works on chains of straight edges: one function reduces a curve to a polyline and measures a 3-D
 * distance along it from either end, the other splits the edges of a vertex list so that no plan
 * step exceeds a given length. Each passes failures back as a geometry error.
 */
#include "core/geometry/curve_walk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "support/fault.hpp"

namespace korvane::core {

using support::fail;
using support::Result;

Result<Point3, GeometryError> point_at_distance(const Curve& curve, double step, bool from_end,
                                                double distance) {
  auto polyline = Curve::to_polyline(curve, step);
  if (!polyline) return fail(std::move(polyline).error());
  std::vector<Point3>& points = polyline->points;
  KORVANE_ASSERT(points.size() >= 2, "a polyline has at least two vertices");
  if (from_end) std::reverse(points.begin(), points.end());
  // NaN fails the comparison and also counts as 0.
  double remaining = distance > 0 ? distance : 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point3& p = points[i];
    const Point3& q = points[i + 1];
    const double length = core::distance(p, q);
    // With edges of 3 and 4 and a distance of 5, the first edge leaves 2, which is halfway along
    // the second.
    if (remaining <= length) {
      if (length == 0) return p;
      return p + (q - p) * (remaining / length);
    }
    remaining -= length;
  }
  // Reached when the distance exceeds the sum of the edges.
  return points.back();
}

Result<std::vector<Point3>, GeometryError> densified(const std::vector<Point3>& vertices,
                                                     double step) {
  std::vector<Point3> out;
  if (vertices.empty()) return out;
  out.reserve(vertices.size());
  out.push_back(vertices.front());
  // Starts at 1 for the first vertex, already in out. Points dropped later as too close still
  // count towards the cap.
  double total = 1;
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const Point3& a = vertices[i - 1];
    const Point3& b = vertices[i];
    const double pieces = std::max(1.0, std::ceil(plan_distance(a, b) / step));
    total += pieces;
    // Tested before the cast and the loop, as an infinite count cannot be cast; 1.8e19 lies just
    // below 2^64, so the reported number fits.
    if (!(total <= static_cast<double>(kMaxCurvePoints))) {
      const double asked = std::min(total, 1.8e19);
      return fail(GeometryError::too_many_points(
          std::isnan(asked) ? UINT64_MAX : static_cast<std::uint64_t>(asked)));
    }
    const auto n = static_cast<std::uint64_t>(pieces);
    for (std::uint64_t k = 1; k <= n; ++k) {
      const Point3 p =
          k == n ? b : a + (b - a) * (static_cast<double>(k) / static_cast<double>(n));
      if (distance(out.back(), p) < kPointEpsilon) continue;
      out.push_back(p);
    }
  }
  return out;
}

}  // namespace korvane::core
