/*
 * Reduces angles while they are still in degrees, so that quarter turns come out exact instead of
 * carrying the rounding of pi into the sine, cosine or arctangent.
 */
#include "geo/angles.hpp"

#include <cmath>
#include <cstdint>

#include "support/saturating_cast.hpp"

namespace korvane::geo {

double normalize_angle(double x) {
  double r = std::fmod(x, 360.0);
  if (r <= -180) {
    r += 360;
  } else if (r > 180) {
    r -= 360;
  }
  return r;
}

SinCos sincos_degrees(double x) {
  double r = std::fmod(x, 360.0);
  const std::int64_t q = support::saturating_cast<std::int64_t>(std::round(r / 90));
  // What is left lies within 45 degrees of 0 and is exactly 0 at multiples of 90: x = 270 gives q
  // = 3, s = 0, c = 1, hence sine -1 and cosine 0.
  r = (r - 90 * static_cast<double>(q)) * kDegree;
  const double s = std::sin(r);
  const double c = std::cos(r);
  SinCos out;
  // q modulo 4, taken non-negative.
  switch (static_cast<std::uint64_t>(q) & 3U) {
    case 0: out = {s, c}; break;
    case 1: out = {c, -s}; break;
    case 2: out = {-s, -c}; break;
    default: out = {-c, s}; break;
  }
  out.cos += 0.0;
  if (out.sin == 0) out.sin = std::copysign(0.0, x);
  return out;
}

double atan2_degrees(double y, double x) {
  // Swapping the arguments keeps the computed angle within 45 degrees of 0; the exact quarter turn
  // is added afterwards.
  if (std::fabs(y) > std::fabs(x)) {
    if (y < 0) return std::atan2(x, -y) / kDegree - 90;
    return 90 - std::atan2(x, y) / kDegree;
  }
  if (x < 0) return (y >= 0 ? 180.0 : -180.0) - std::atan2(y, -x) / kDegree;
  return std::atan2(y, x) / kDegree;
}

}  // namespace korvane::geo
