/*
 * Projects points onto a segment, holds the projection between its two ends, and keeps the least
 * distance.
 */
#include "corridors/ramps/loop_clearance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane::environment {

namespace {

constexpr double kShortestSquared = 1e-12;

}  // namespace

double loop_clearance(std::span<const core::PlanPoint> points, core::PlanPoint a,
                      core::PlanPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double least = std::numeric_limits<double>::infinity();
  for (const core::PlanPoint& p : points) {
    double t = 0;
    if (length2 >= kShortestSquared) {
      t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    }
    // A distance that is not a number is passed over by fmin, and with no points the result stays
    // infinite.
    least = std::fmin(least, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return least;
}

}  // namespace korvane::environment
