// A grade line through points of vertical intersection, with a parabolic vertical curve
// easing the change of grade at every interior point.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct ProfilePoint {
  double station = 0;
  double elevation = 0;

  friend bool operator==(const ProfilePoint&, const ProfilePoint&) = default;
};

struct VerticalProfile {
  std::vector<ProfilePoint> points;  // at least two, stations rising by at least 1e-6
  std::vector<double> radii;         // one per point; the first and last play no part

  // TooFewPoints, NonFiniteCoordinate (also for a radius below 0) or NoHorizontalExtent.
  static support::Result<VerticalProfile, GeometryError> make(std::vector<ProfilePoint> points,
                                                              double radius);
  static double evaluate(const VerticalProfile& profile, double s);
  // Largest absolute grade of the grade line; vertical curves play no part.
  static double max_grade(const VerticalProfile& profile);

  friend bool operator==(const VerticalProfile&, const VerticalProfile&) = default;
};

}  // namespace korvane::core
