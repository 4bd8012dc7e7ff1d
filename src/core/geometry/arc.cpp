/*
 * Evaluates an arc that is circular in plan and climbs at a constant grade, `s` being distance in
 * plan from the start.
 */
#include <cmath>

#include "core/geometry/curve.hpp"
#include "support/fault.hpp"

namespace korvane::core {

// Needs a non-zero horizontal length.
double Arc3::grade(const Arc3& arc) { return (arc.end_z - arc.start.z) / arc.horizontal_length; }

PointTangent Arc3::eval(const Arc3& arc, double s) {
  const double a = arc.heading + arc.curvature * s;
  const double g = grade(arc);
  const double ca = std::cos(a);
  const double sa = std::sin(a);
  PointTangent out;
  // The circle formula divides by curvature, so a nearly straight arc follows its starting heading
  // instead.
  if (std::fabs(arc.curvature) < kDirectionEpsilon) {
    out.point.x = arc.start.x + s * std::cos(arc.heading);
    out.point.y = arc.start.y + s * std::sin(arc.heading);
  } else {
    out.point.x = arc.start.x + (sa - std::sin(arc.heading)) / arc.curvature;
    out.point.y = arc.start.y - (ca - std::cos(arc.heading)) / arc.curvature;
  }
  out.point.z = arc.start.z + s * g;
  // The horizontal part has length 1, so only a non-finite input can trip the assertion.
  const double divisor = std::sqrt(ca * ca + sa * sa + g * g);
  KORVANE_ASSERT(divisor >= kDirectionEpsilon && std::isfinite(divisor),
                 "an arc tangent always has a unit horizontal part");
  out.tangent = Point3{ca, sa, g} / divisor;
  return out;
}

}  // namespace korvane::core
