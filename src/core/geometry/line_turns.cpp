#include "core/geometry/line_turns.hpp"

#include <cmath>
#include <cstddef>

namespace korvane::core {

double plan_angle(const Point3& u, const Point3& v) {
  return std::atan2(std::fabs(plan_cross(u, v)), plan_dot(u, v));
}

std::optional<LineTurn> sharpest_line_turn(std::span<const Point3> points, double shortest_step) {
  std::optional<LineTurn> sharpest;
  if (points.empty()) return sharpest;
  Point3 kept = points.front();
  std::optional<Point3> before;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point3 step{points[i].x - kept.x, points[i].y - kept.y, 0};
    if (std::hypot(step.x, step.y) < shortest_step) continue;
    if (before) {
      const double turn = plan_angle(*before, step);
      // A turn that cannot be measured (a step not finite) is none.
      if (!std::isnan(turn) && (!sharpest || turn > sharpest->angle)) {
        sharpest = LineTurn{turn, kept};
      }
    }
    before = step;
    kept = points[i];
  }
  return sharpest;
}

}  // namespace korvane::core
