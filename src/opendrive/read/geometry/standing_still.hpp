// Where a paramPoly3 stands still: its parameter moves it slower there than a millionth of its
// mean speed (its length over its parameter's range), as a `bU` and `bV` of 0 make it at its
// start. Its curvature there says nothing of the curve round it, and the way it runs there is
// the way it moves off in.
#pragma once

#include <cmath>

namespace korvane::opendrive {

inline constexpr double kStandingStill = 1e-6;

// Whether a paramPoly3 `length` long, its parameter running over [0, p_range], stands still
// where it moves by (du, dv) per unit of its parameter.
inline bool stands_still(double length, double p_range, double du, double dv) {
  return !(std::hypot(du, dv) > kStandingStill * length / p_range);
}

}  // namespace korvane::opendrive
