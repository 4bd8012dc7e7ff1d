#include "core/geometry/line_turns.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

namespace korvane::core {

namespace {

// Calls visit(at, before, after) at each point of the plan line between two of its steps: the
// steps from one point kept to the next, each at least `shortest_step` in plan (the points in
// between stand for the last one kept); `before` and `after` are plan vectors.
template <class Visit>
void each_turn(std::span<const Point3> points, double shortest_step, Visit&& visit) {
  if (points.empty()) return;
  Point3 kept = points.front();
  std::optional<Point3> before;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point3 step{points[i].x - kept.x, points[i].y - kept.y, 0};
    if (std::hypot(step.x, step.y) < shortest_step) continue;
    if (before) visit(kept, *before, step);
    before = step;
    kept = points[i];
  }
}

}  // namespace

double plan_angle(const Point3& u, const Point3& v) {
  return std::atan2(std::fabs(plan_cross(u, v)), plan_dot(u, v));
}

std::optional<LineTurn> sharpest_line_turn(std::span<const Point3> points, double shortest_step) {
  std::optional<LineTurn> sharpest;
  each_turn(points, shortest_step, [&](const Point3& at, const Point3& before, const Point3& after) {
    const double turn = plan_angle(before, after);
    // A turn that cannot be measured (a step not finite) is none.
    if (!std::isnan(turn) && (!sharpest || turn > sharpest->angle)) sharpest = LineTurn{turn, at};
  });
  return sharpest;
}

LineBends line_bends(std::span<const Point3> points, double shortest_step) {
  LineBends line;
  double last = 0;
  each_turn(points, shortest_step, [&](const Point3& at, const Point3& before, const Point3& after) {
    const double in = std::hypot(before.x, before.y);
    last = std::hypot(after.x, after.y);
    line.length += in;
    // The circle through the three points: the chord from the point before to the point after
    // over twice the sine of the turn between them, that sine |cross| / (|before| |after|).
    const double cross = std::fabs(plan_cross(before, after));
    double radius = std::numeric_limits<double>::infinity();
    if (plan_dot(before, after) < 0) {
      radius = 0;
    } else if (cross > 0) {
      const Point3 chord = before + after;
      radius = std::hypot(chord.x, chord.y) * in * last / (2 * cross);
    }
    line.bends.push_back(LineBend{radius, line.length, at});
  });
  line.length += last;
  return line;
}

double plan_turning(std::span<const Point3> points, double shortest_step) {
  double turned = 0;
  each_turn(points, shortest_step, [&](const Point3&, const Point3& before, const Point3& after) {
    const double turn = plan_angle(before, after);
    if (!std::isnan(turn)) turned += turn;
  });
  return turned;
}

}  // namespace korvane::core
