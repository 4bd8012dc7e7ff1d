// Angles in degrees, with exact results at multiples of 90 degrees.
#pragma once

namespace korvane::geo {

inline constexpr double kDegree = 0.017453292519943295;  // radians per degree

struct SinCos {
  double sin = 0;
  double cos = 0;
};

// x reduced to (-180, 180]: 180 stays 180, -180 becomes 180.
double normalize_angle(double x);

// Sine and cosine of x degrees, exact at multiples of 90; the cosine is never -0 and a
// zero sine carries the sign of x. NaN gives NaN for both.
SinCos sincos_degrees(double x);

// The angle of (x, y) in degrees, in [-180, 180].
double atan2_degrees(double y, double x);

}  // namespace korvane::geo
