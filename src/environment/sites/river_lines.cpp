/*
 * Turns a river's centre line into a parallel line with points no further apart in plan than the
 * spacing, up to rounding. The counting and the building functions share offset_point and
 * pieces_between, so the count foretells the built size; a change to one must be matched in the
 * other.
 */
#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "environment/sites/part_limits.hpp"
#include "environment/sites/river.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

namespace {

// Stands in for the length when a point's neighbours coincide: the division stays finite and the
// point is not moved.
constexpr double kShortestDirection = 1e-9;

// Where the offset line passes centre point j (heights aside).
core::PlanPoint offset_point(std::span<const core::Point3> centre, std::size_t j, double d) {
  const std::size_t n = centre.size();
  const core::Point3& ahead = centre[std::min(j + 1, n - 1)];
  const core::Point3& behind = centre[j == 0 ? 0 : j - 1];
  // The direction runs from the previous point to the next, or along the single end segment at
  // either end. Its left normal is (-dy, dx), so flow along +x moves a positive d towards +y.
  const double dx = ahead.x - behind.x;
  const double dy = ahead.y - behind.y;
  const double length = std::max(std::hypot(dx, dy), kShortestDirection);
  return {centre[j].x + d * (-dy) / length, centre[j].y + d * dx / length};
}

// Pieces between two offset points: ⌈plan distance / spacing⌉, at least 1. A double.
double pieces_between(core::PlanPoint from, core::PlanPoint to, double spacing) {
  const double pieces = std::ceil(std::hypot(to.x - from.x, to.y - from.y) / spacing);
  return pieces > 1 ? pieces : 1;
}

}  // namespace

// The points of the offset line, before the limit: a double, since it may be huge.
double river_offset_line_count(std::span<const core::Point3> centre, double d, double spacing) {
  if (centre.empty()) return 0;
  double count = 1;
  core::PlanPoint last = offset_point(centre, 0, d);
  for (std::size_t j = 1; j < centre.size(); ++j) {
    const core::PlanPoint next = offset_point(centre, j, d);
    count += pieces_between(last, next, spacing);
    last = next;
  }
  return count;
}

std::vector<core::Point3> river_offset_line(std::span<const core::Point3> centre,
                                            std::span<const double> heights, double d,
                                            double spacing) {
  KORVANE_ASSERT(heights.size() == centre.size(), "one height per centre point");
  KORVANE_ASSERT(river_offset_line_count(centre, d, spacing) <= kMostLinePoints,
                 "a river line within the point limit");
  std::vector<core::Point3> line;
  for (std::size_t j = 0; j < centre.size(); ++j) {
    const core::PlanPoint q = offset_point(centre, j, d);
    const core::Point3 next{q.x, q.y, heights[j]};
    if (j > 0) {
      // A copy, because push_back below may reallocate and leave a reference dangling.
      const core::Point3 last = line.back();
      const std::uint64_t k = core::to_count(pieces_between({last.x, last.y}, q, spacing));
      // Adds only the inner points, heights included; 25 m at a spacing of 10 gives k = 3 and
      // points at 1/3 and 2/3. The end point is then pushed exactly.
      for (std::uint64_t m = 1; m < k; ++m) {
        const double f = static_cast<double>(m) / static_cast<double>(k);
        line.push_back(last + f * (next - last));
      }
    }
    line.push_back(next);
  }
  return line;
}

}  // namespace korvane::environment
