// The convex hull of points in plan.
#pragma once

#include "buildings/plan_ring.hpp"

namespace korvane::buildings {

// Monotone chain: anticlockwise from the point of least x (then least y), collinear points
// and points within 1e-12 of one another in both x and y dropped. Two distinct points or
// fewer come back in sorted order; two points or fewer given come back unchanged.
PlanRing convex_hull(PlanRing points);

}  // namespace korvane::buildings
