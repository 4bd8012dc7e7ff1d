// How far a lane's inner and outer edges stand above the road surface, along the road.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct HeightKnot {
  double station = 0;
  double inner = 0;  // edge nearer the reference line
  double outer = 0;  // edge farther from it

  friend bool operator==(const HeightKnot&, const HeightKnot&) = default;
};

// Heights of inner and outer edges; no knots means both are 0 everywhere.
struct InnerOuter {
  double inner = 0;
  double outer = 0;

  friend bool operator==(const InnerOuter&, const InnerOuter&) = default;
};

struct LaneHeight {
  std::vector<HeightKnot> knots;  // empty: the lane lies on the surface

  // NonFiniteCoordinate for a value that is not finite; both near 0 give the empty profile.
  static support::Result<LaneHeight, GeometryError> constant(double inner, double outer);
  static support::Result<LaneHeight, GeometryError> between(double s0, double s1, double inner0,
                                                            double outer0, double inner1,
                                                            double outer1);
  // Clamped outside the knots, linear between them.
  static InnerOuter at(const LaneHeight& profile, double s);

  friend bool operator==(const LaneHeight&, const LaneHeight&) = default;
};

}  // namespace korvane::core
