#include "core/geometry/line_turns.hpp"

#include <cmath>
#include <cstddef>

namespace korvane::core {

double plan_angle(const Point3& u, const Point3& v) {
  return std::atan2(std::fabs(plan_cross(u, v)), plan_dot(u, v));
}

namespace {

// Calls `use(turn, at)` for each turn of the plan line through `points` from one step to the
// next, steps shorter than `shortest_step` in plan passed over (points that close to the last
// one kept stand for it), and so are turns that cannot be measured (a step not finite).
template <class Use>
void each_line_turn(std::span<const Point3> points, double shortest_step, const Use& use) {
  if (points.empty()) return;
  Point3 kept = points.front();
  std::optional<Point3> before;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point3 step{points[i].x - kept.x, points[i].y - kept.y, 0};
    if (std::hypot(step.x, step.y) < shortest_step) continue;
    if (before) {
      const double turn = plan_angle(*before, step);
      if (!std::isnan(turn)) use(turn, kept);
    }
    before = step;
    kept = points[i];
  }
}

}  // namespace

std::optional<LineTurn> sharpest_line_turn(std::span<const Point3> points, double shortest_step) {
  std::optional<LineTurn> sharpest;
  each_line_turn(points, shortest_step, [&](double turn, const Point3& at) {
    if (!sharpest || turn > sharpest->angle) sharpest = LineTurn{turn, at};
  });
  return sharpest;
}

double plan_turning(std::span<const Point3> points, double shortest_step) {
  double turned = 0;
  each_line_turn(points, shortest_step, [&](double turn, const Point3&) { turned += turn; });
  return turned;
}

}  // namespace korvane::core
