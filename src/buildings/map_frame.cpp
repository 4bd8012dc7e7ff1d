/*
 * Places a lot in the rule language's frame and brings points of finished shapes back to the map.
 */
#include "buildings/map_frame.hpp"

#include <cmath>

namespace korvane::buildings {

Scope lot_scope(const BuildingLot& lot) {
  Scope scope;
  scope.rotation = rotation_about_y(std::atan2(lot.u.y, lot.u.x));
  scope.position = to_rule_frame(lot.origin);
  // The height starts at 0 because a lot is flat ground.
  scope.size = Vec3{lot.width, 0, lot.depth};
  return scope;
}

core::Point3 scope_point_on_map(const Scope& scope, Vec3 p) {
  // 2(q·p)q + (w² − q·q)p + 2w(q × p), q the vector part.
  const Quaternion& r = scope.rotation;
  const Vec3 q{r.x, r.y, r.z};
  // Keeps lengths only for a unit quaternion. The turn comes before the shift, since `p` is
  // relative to the scope's position.
  const Vec3 turned = (2 * dot(q, p)) * q + (r.w * r.w - dot(q, q)) * p + (2 * r.w) * cross(q, p);
  return to_map_frame(turned + scope.position);
}

std::vector<core::Point3> outline_to_map(std::vector<std::array<double, 2>> outline,
                                         const Scope& scope) {
  std::vector<core::Point3> out;
  out.reserve(outline.size());
  for (const auto& [a, b] : outline) {
    out.push_back(scope_point_on_map(scope, Vec3{a * scope.size.x, b * scope.size.y, 0}));
  }
  return out;
}

}  // namespace korvane::buildings
