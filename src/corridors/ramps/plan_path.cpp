/*
 * Grows a plan path piece by piece: a straight or an arc takes a path by value, adds vertices
 * after its last point and hands it back. The last point and the heading are all that one piece
 * passes to the next, so each starts where the former ended, along its direction.
 */
#include "corridors/ramps/plan_path.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

namespace {

constexpr double kStraightStep = 5.0;
constexpr double kVerticesPerArcMetre = 0.5;

// Room for n more vertices; callers refuse lengths that would ask for more than a curve may
// have, so a larger count is a fault of theirs.
void make_room(PlanPath& path, std::uint64_t n) {
  KORVANE_ASSERT(n <= core::kMaxCurvePoints, "a plan path piece asks for too many vertices");
  path.points.reserve(path.points.size() + n);
}

}  // namespace

PlanPath PlanPath::straight(PlanPath path, double length) {
  KORVANE_ASSERT(!path.points.empty(), "a plan path is drawn from a start point");
  if (length <= 1e-6) return path;
  // Rounding up keeps steps within the limit: 12 m gives ceil(2.4) = 3 pieces of 4 m.
  const std::uint64_t n =
      std::max<std::uint64_t>(core::to_count(std::ceil(length / kStraightStep)), 1);
  make_room(path, n);
  const core::PlanPoint p = path.points.back();
  const double c = std::cos(path.heading);
  const double s = std::sin(path.heading);
  for (std::uint64_t j = 1; j <= n; ++j) {
    const double along = static_cast<double>(j) * length / static_cast<double>(n);
    path.points.push_back({p.x + along * c, p.y + along * s});
  }
  return path;
}

PlanPath PlanPath::arc(PlanPath path, double radius, double turn, std::uint64_t extra) {
  KORVANE_ASSERT(!path.points.empty(), "a plan path is drawn from a start point");
  const double rs = (turn > 0 ? 1.0 : -1.0) * radius;
  const core::PlanPoint p = path.points.back();
  const double h = path.heading;
  // The signed radius puts the centre to the left for a positive turn: from (0, 0) at heading 0
  // with radius 10 it is (0, 10), and (0, -10) for a negative one.
  const core::PlanPoint centre{p.x - rs * std::sin(h), p.y + rs * std::cos(h)};
  const std::uint64_t n = std::max<std::uint64_t>(
      core::to_count(std::ceil(std::fabs(turn) * radius * kVerticesPerArcMetre)), 2) + extra;
  make_room(path, n);
  for (std::uint64_t j = 1; j <= n; ++j) {
    // Measured from the starting heading, not the previous vertex, so rounding does not build up
    // along the arc.
    const double phi = h + static_cast<double>(j) * turn / static_cast<double>(n);
    path.points.push_back({centre.x + rs * std::sin(phi), centre.y - rs * std::cos(phi)});
  }
  path.heading = h + turn;
  return path;
}

}  // namespace korvane::environment
