/*
 * Takes the chord between a point's two neighbours as its direction, so at a bend the result lies
 * between the directions of the pieces meeting there.
 */
#include "environment/motorway/plan_direction.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::environment {

PlanDirection plan_direction_at(std::span<const core::Point3> points, std::size_t i) {
  const core::Point3& a = points[i == 0 ? 0 : i - 1];
  const core::Point3& b = points[std::min(i + 1, points.size() - 1)];
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::max(std::hypot(dx, dy), 1e-9);
  return {dx / length, dy / length};
}

}  // namespace korvane::environment
