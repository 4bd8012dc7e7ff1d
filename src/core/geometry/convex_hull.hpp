// The convex hull of points in plan.
#pragma once

#include <vector>

#include "core/geometry/rings.hpp"

namespace korvane::core {

// Monotone chain: anticlockwise from the point of least x (then least y), collinear points
// and points within 1e-12 of one another in both x and y dropped. Two distinct points or
// fewer come back in sorted order; two points or fewer given come back unchanged.
std::vector<PlanPoint> convex_hull(std::vector<PlanPoint> points);

}  // namespace korvane::core
