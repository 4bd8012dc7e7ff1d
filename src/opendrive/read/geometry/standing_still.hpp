// Where a paramPoly3 stands still: its parameter moves it slower there than a millionth of its
// mean speed (its length over its parameter's range), as a `bU` and `bV` of 0 make it at its
// start, or a Bezier whose last two control points coincide at its end. Its curvature there
// says nothing of the curve round it, and the way it runs there is the way it moves: off in,
// where it starts; in from, anywhere else.
#pragma once

#include <cmath>

#include "opendrive/read/geometry/cubic_arc.hpp"

namespace korvane::opendrive {

inline constexpr double kStandingStill = 1e-6;

// Whether a paramPoly3 `length` long, its parameter running over [0, p_range], stands still
// where it moves by (du, dv) per unit of its parameter.
inline bool stands_still(double length, double p_range, double du, double dv) {
  return !(std::hypot(du, dv) > kStandingStill * length / p_range);
}

// Which way a curve runs: (du, dv), of any length.
struct Running {
  double du = 0;
  double dv = 0;
};

// Which way the paramPoly3 (u(p), v(p)), `length` long over [0, p_range], runs at p. Where it
// stands still its speed grows as γ''·h (γ''' h²/2 where γ'' vanishes too) a parameter h
// away: at its start it runs the way it moves off in, +γ''; anywhere else the way it came
// in from, −γ'' (a curve coming to rest at its end runs on as it came).
inline Running running_way(const Cubic& u, const Cubic& v, double length, double p_range,
                           double p) {
  const Running moving{u.slope(p), v.slope(p)};
  if (!stands_still(length, p_range, moving.du, moving.dv)) return moving;
  const Running bending{2 * u.c + 6 * u.d * p, 2 * v.c + 6 * v.d * p};
  if (std::hypot(bending.du, bending.dv) > kStandingStill * length / (p_range * p_range)) {
    return p > 0 ? Running{-bending.du, -bending.dv} : bending;
  }
  return {6 * u.d, 6 * v.d};
}

}  // namespace korvane::opendrive
