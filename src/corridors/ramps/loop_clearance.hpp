// How far a ramp's path stays from the line of centres of a loop's arcs.
#pragma once

#include <span>

#include "core/geometry/rings.hpp"

namespace korvane::environment {

// The least plan distance from any of the points to the segment from a to b, the segment
// standing for its first point when its squared length is under 1e-12.
double loop_clearance(std::span<const core::PlanPoint> points, core::PlanPoint a,
                      core::PlanPoint b);

}  // namespace korvane::environment
