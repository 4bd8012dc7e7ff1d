// The derivative of a cubic Bezier by its parameter t, from its four control points.
#pragma once

#include <array>

#include "core/geometry/point.hpp"

namespace korvane::core {

inline Point3 bezier_derivative(const std::array<Point3, 4>& p, double t) {
  const double mt = 1 - t;
  return 3 * mt * mt * (p[1] - p[0]) + 6 * mt * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
}

}  // namespace korvane::core
