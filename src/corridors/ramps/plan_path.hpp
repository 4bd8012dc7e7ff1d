// A ramp's path in plan, grown from a start point by straights and circular arcs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/rings.hpp"

namespace korvane::environment {

struct PlanPath {
  std::vector<core::PlanPoint> points;  // the first is the start; never empty once drawn
  double heading = 0;                   // of travel at the last point, radians

  static PlanPath start(core::PlanPoint point, double heading) { return {{point}, heading}; }

  // `length` metres on along the heading, one vertex every 5 m at most; 1e-6 m or less
  // adds nothing.
  static PlanPath straight(PlanPath path, double length);
  // A circular arc of `radius` turning by `turn` (positive to the left), one vertex per 2 m
  // and two at least, and `extra` more; the heading becomes heading + turn, not wrapped.
  static PlanPath arc(PlanPath path, double radius, double turn, std::uint64_t extra = 0);

  friend bool operator==(const PlanPath&, const PlanPath&) = default;
};

}  // namespace korvane::environment
