// The heights of a ramp that climbs to a deck, runs on it and comes down again.
#pragma once

#include <span>
#include <vector>

#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct RampHeights {
  std::vector<double> heights;  // one per station; empty when a grade is not finite
  double grade_up = 0;          // (z_deck − z0) / s_up
  double grade_down = 0;        // (z_deck − z1) / (L − s_down): positive coming down

  friend bool operator==(const RampHeights&, const RampHeights&) = default;
};

// From z0 at station 0 up to z_deck at s_up, level to s_down, down to z1 at the last
// station L, with vertical curves of `radius` at the four knots. A climb or descent of 1 m
// or less of station has an infinite grade, and then no heights are given: the caller
// refuses the layout on the grades. A profile the geometry kernel refuses is its error.
support::Result<RampHeights, CorridorError> ramp_heights(std::span<const double> stations,
                                                         double z0, double z_deck, double s_up,
                                                         double s_down, double z1,
                                                         double radius);

}  // namespace korvane::environment
