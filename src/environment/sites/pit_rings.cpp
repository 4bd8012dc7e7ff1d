/*
 * Builds the closed rings of an elliptical pit at a given offset from its floor ellipse. The
 * vertex count comes from an estimated perimeter, the vertices from the true offset curve, and
 * pit_rim turns them into the map frame. The count stays a double until it has been held against
 * the point limit, which callers of pit_ring must do first.
 */
#include <cmath>
#include <numbers>

#include "core/geometry/count.hpp"
#include "environment/sites/part_limits.hpp"
#include "environment/sites/pit.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::environment {

// Moves the ellipse point at parameter angle t by d along the unit normal, outwards for positive
// d. Both half axes must be positive, or the normal's length could be zero. For a = 100, b = 50, t
// = 0 and d = 10 the result is (110, 0).
core::PlanPoint offset_ellipse_point(double a, double b, double t, double d) {
  const double c = std::cos(t);
  const double s = std::sin(t);
  const double nx = b * c;
  const double ny = a * s;
  const double length = std::hypot(nx, ny);
  return {a * c + d * (nx / length), b * s + d * (ny / length)};
}

double pit_ring_vertex_count(double a, double b, double d, double spacing) {
  // Ramanujan's second approximation of the perimeter of the ellipse with half axes A and B.
  const double big_a = a + d;
  const double big_b = b + d;
  // Squared below, so it does not matter which axis is longer. Half axes 100 and 50 give lambda
  // 1/9 and a perimeter of about 484.4.
  const double ratio = (big_a - big_b) / (big_a + big_b);
  const double lambda = ratio * ratio;
  const double perimeter =
      std::numbers::pi * (big_a + big_b) * (1 + 3 * lambda / (10 + std::sqrt(4 - 3 * lambda)));
  return ring_vertex_count(perimeter, spacing);
}

std::vector<core::PlanPoint> pit_ring(double a, double b, double d, double spacing) {
  const double count = pit_ring_vertex_count(a, b, d, spacing);
  KORVANE_ASSERT(count <= kMostLinePoints, "a pit ring within the point limit");
  const std::uint64_t n = core::to_count(count);
  std::vector<core::PlanPoint> ring;
  ring.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    // Steps are even in parameter angle, not in length, so sides differ unless the pit is round.
    // The first point is not repeated at the end.
    const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    ring.push_back(offset_ellipse_point(a, b, t, d));
  }
  return ring;
}

std::vector<core::Point3> pit_rim(const PitSpec& pit, double d, double z, double spacing) {
  const std::vector<core::PlanPoint> local =
      pit_ring(pit.floor_length / 2, pit.floor_width / 2, d, spacing);
  const double c = std::cos(pit.heading);
  const double s = std::sin(pit.heading);
  std::vector<core::Point3> ring;
  ring.reserve(local.size());
  for (const core::PlanPoint& p : local) {
    ring.push_back({p.x * c - p.y * s + pit.centre.x, p.x * s + p.y * c + pit.centre.y, z});
  }
  return ring;
}

support::Result<std::vector<core::Point3>, EnvironmentError> pit_rim_crest(const PitSpec& pit,
                                                                           double spacing) {
  if (!(spacing > 0) || !std::isfinite(spacing)) {
    return support::fail(EnvironmentError::message_text("spacing must be positive"));
  }
  const double rim = pit_rim_offset(pit);
  const double count =
      pit_ring_vertex_count(pit.floor_length / 2, pit.floor_width / 2, rim, spacing);
  // Uses the same count as pit_ring, so a ring that passes here also meets the assertion there.
  // The negated test refuses a NaN count.
  if (!(count <= kMostLinePoints)) {
    return support::fail(EnvironmentError::message_text(support::format(
        "a rim at a spacing of {} m would have {} points, more than the limit of 1000000", spacing,
        core::to_count(count))));
  }
  return pit_rim(pit, rim, pit.centre.z, spacing);
}

}  // namespace korvane::environment
