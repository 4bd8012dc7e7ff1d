// Points given in a local frame, placed in the map.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"

namespace korvane::core {

// Appends each local point (x, y, z) turned by `heading` and moved to (px, py):
// (px + x cos h − y sin h, py + x sin h + y cos h, z), in order.
void place_points_by_pose(std::vector<Point3>& out, std::span<const Point3> local, double px,
                          double py, double heading);

// Each plan point (u, v) as origin + u·a + v·b at height z, in order.
std::vector<Point3> map_uv_points(std::span<const PlanPoint> uv, PlanPoint origin, PlanPoint a,
                                  PlanPoint b, double z);

}  // namespace korvane::core
