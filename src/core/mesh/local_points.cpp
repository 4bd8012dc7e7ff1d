/*
 * Places local points in the map, either by a turn and a shift or along two plan vectors that may
 * stretch and shear.
 */
#include "core/mesh/local_points.hpp"

#include <cmath>

namespace korvane::core {

void place_points_by_pose(std::vector<Point3>& out, std::span<const Point3> local, double px,
                          double py, double heading) {
  const double c = std::cos(heading);
  const double s = std::sin(heading);
  out.reserve(out.size() + local.size());
  // At a heading of a quarter turn, c is 0 and s is 1, so local (2, 0, z) lands at (px, py + 2,
  // z).
  for (const Point3& p : local) out.push_back({px + p.x * c - p.y * s, py + p.x * s + p.y * c, p.z});
}

std::vector<Point3> map_uv_points(std::span<const PlanPoint> uv, PlanPoint origin, PlanPoint a,
                                  PlanPoint b, double z) {
  std::vector<Point3> out;
  out.reserve(uv.size());
  for (const PlanPoint& p : uv) {
    out.push_back({origin.x + p.x * a.x + p.y * b.x, origin.y + p.x * a.y + p.y * b.y, z});
  }
  return out;
}

}  // namespace korvane::core
