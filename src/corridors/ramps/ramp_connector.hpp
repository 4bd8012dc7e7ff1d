// Joining poses by ramps: a cubic Bezier connector with a smooth height change, and a ramp
// assembled from a path drawn in a local frame between two connectors.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "corridors/ramps/local_frame.hpp"
#include "corridors/ramps/plan_path.hpp"

namespace korvane::environment {

// A cubic Bezier in plan from the first pose to the second, handles 0.4 of the plan gap
// along the headings, in max(ceil(gap / 5), 2) segments; z eases from z0 to z1 by the
// smoothstep t²(3 − 2t). Both ends are included.
std::vector<core::Point3> ramp_connector(double x0, double y0, double heading0, double z0,
                                         double x1, double y1, double heading1, double z1);

// Connector from `start` to the path's first point (mapped through the frame, leaving at the
// map heading of `local_heading`), the mapped path, connector from its last point (at the
// map heading of the path's heading) to `end`. The first point has start.z, the last end.z,
// every other z is 0 for the ramp's heights to be given later. The path must not be empty.
std::vector<core::Point3> assemble_ramp(const LocalFrame& frame, const Pose& start,
                                        const PlanPath& path, double local_heading,
                                        const Pose& end);

}  // namespace korvane::environment
