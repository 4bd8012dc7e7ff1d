// The plan direction of a sampled line at one of its points.
#pragma once

#include <cstddef>
#include <span>

#include "core/geometry/point.hpp"

namespace korvane::environment {

struct PlanDirection {
  double x = 0;
  double y = 0;
};

// The unit plan vector from point max(i − 1, 0) to point min(i + 1, n − 1), its length
// floored at 1e-9 (a line of one point, or a doubled point, gives a short vector). `points`
// must not be empty and i must be one of its positions.
PlanDirection plan_direction_at(std::span<const core::Point3> points, std::size_t i);

}  // namespace korvane::environment
