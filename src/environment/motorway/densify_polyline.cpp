/*
 * Splits each piece of a line into equal parts of at most 5 m in plan while keeping every original
 * point. The points are counted first, so a line that would grow too long is refused before space
 * is reserved for it.
 */
#include "environment/motorway/densify_polyline.hpp"

#include <cmath>
#include <cstdint>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"

namespace korvane::environment {

namespace {

constexpr double kLongestPiece = 5.0;

std::uint64_t parts_of(const core::Point3& a, const core::Point3& b) {
  const double parts = std::ceil(core::plan_distance(a, b) / kLongestPiece);
  // A 12 m piece gives ⌈2.4⌉ = 3 parts. Coincident points give 0, raised to 1 so that the repeated
  // point is kept.
  return parts >= 1 ? core::to_count(parts) : 1;
}

}  // namespace

support::Result<std::vector<core::Point3>, core::GeometryError> densify_polyline(
    std::span<const core::Point3> points) {
  if (points.size() < 2) return std::vector<core::Point3>(points.begin(), points.end());
  std::uint64_t total = 1;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const std::uint64_t n = parts_of(points[k - 1], points[k]);
    // Stops at one above the limit instead of adding, so a huge count cannot wrap round and pass
    // the test.
    total = n > core::kMaxCurvePoints - total ? core::kMaxCurvePoints + 1 : total + n;
    if (total > core::kMaxCurvePoints) {
      return support::fail(core::GeometryError::too_many_points(total));
    }
  }
  std::vector<core::Point3> out;
  out.reserve(total);
  for (std::size_t k = 1; k < points.size(); ++k) {
    const core::Point3& a = points[k - 1];
    const core::Point3& b = points[k];
    const std::uint64_t n = parts_of(a, b);
    for (std::uint64_t i = 0; i < n; ++i) {
      // Each piece adds its start but not its end, which the next piece supplies, so joints are
      // not doubled; the last point follows after the loop.
      out.push_back(a + (b - a) * static_cast<double>(i) / static_cast<double>(n));
    }
  }
  out.push_back(points.back());
  return out;
}

}  // namespace korvane::environment
