// The local frame an interchange side is drawn in, and poses on the map.
#pragma once

#include <cmath>

#include "core/geometry/rings.hpp"

namespace korvane::environment {

// Local (a, b) lies at origin + a·u + b·v. The axes are unit vectors at right angles; v may
// lie to the left or to the right of u (a mirrored frame).
struct LocalFrame {
  core::PlanPoint origin;
  core::PlanPoint u{1, 0};
  core::PlanPoint v{0, 1};

  static core::PlanPoint map_point(const LocalFrame& f, core::PlanPoint local) {
    return {f.origin.x + local.x * f.u.x + local.y * f.v.x,
            f.origin.y + local.x * f.u.y + local.y * f.v.y};
  }
  // The map heading of local heading h, the direction cos h·u + sin h·v.
  static double map_heading(const LocalFrame& f, double h) {
    const double c = std::cos(h);
    const double s = std::sin(h);
    return std::atan2(c * f.u.y + s * f.v.y, c * f.u.x + s * f.v.x);
  }

  friend bool operator==(const LocalFrame&, const LocalFrame&) = default;
};

struct Pose {
  double x = 0;
  double y = 0;
  double z = 0;
  double heading = 0;  // radians anticlockwise from +x

  friend bool operator==(const Pose&, const Pose&) = default;
};

}  // namespace korvane::environment
