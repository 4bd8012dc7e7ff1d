// Exact orientation and in-circle tests on doubles. A quick floating-point evaluation with a
// bound on its rounding error decides almost every case; the rest are evaluated exactly on
// expansions. The answers are exact for coordinates that are zero or have a magnitude between
// 2^-142 and 2^201 (see `plan_coordinate_ok`).
#pragma once

#include <cmath>

namespace korvane::support {

// Whether a coordinate can take part in exact plan predicates: not NaN, a magnitude of at most
// 2^201 (3.2138760885179806e60), and zero or a magnitude of at least 2^-142 (1.793662034335766e-43).
bool plan_coordinate_ok(double v);

namespace predicates_detail {

inline constexpr double kEpsilon = 0x1p-53;  // half an ulp of 1
// Bounds on the rounding error of the quick evaluations below, relative to their permanents.
inline constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
inline constexpr double kIncircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

inline int sign_of(double v) { return (v > 0) - (v < 0); }

// The exact evaluations, for what the quick ones leave undecided.
int orient2d_exact(double ax, double ay, double bx, double by, double cx, double cy);
int incircle_exact(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                   double dy);

}  // namespace predicates_detail

// 1 when a, b, c turn anticlockwise, -1 when clockwise, 0 when they lie on one line.
// The quick evaluation is inline: the triangulator asks it millions of times.
inline int orient2d(double ax, double ay, double bx, double by, double cx, double cy) {
  using namespace predicates_detail;
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  const double det = left - right;
  // With the two products of opposite signs or one of them zero, the sign is already exact.
  double permanent;
  if (left > 0) {
    if (right <= 0) return sign_of(det);
    permanent = left + right;
  } else if (left < 0) {
    if (right >= 0) return sign_of(det);
    permanent = -left - right;
  } else {
    return sign_of(det);
  }
  const double bound = kOrientBound * permanent;
  if (det >= bound || -det >= bound) return sign_of(det);
  return orient2d_exact(ax, ay, bx, by, cx, cy);
}

// For a, b, c anticlockwise: 1 when d lies inside their circle, -1 outside, 0 on it.
// (The sign flips when a, b, c turn clockwise.) Its quick evaluation is inline too.
inline int incircle(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                    double dy) {
  using namespace predicates_detail;
  const double adx = ax - dx, ady = ay - dy;
  const double bdx = bx - dx, bdy = by - dy;
  const double cdx = cx - dx, cdy = cy - dy;

  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double alift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double blift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double clift = cdx * cdx + cdy * cdy;

  const double det =
      alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = kIncircleBound * permanent;
  if (det > bound || -det > bound) return sign_of(det);
  return incircle_exact(ax, ay, bx, by, cx, cy, dx, dy);
}

}  // namespace korvane::support
