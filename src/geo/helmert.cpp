/*
 * Moves earth-centred coordinates between two datums by a small rotation, a scale and a
 * translation, converting the parameters to radians and a factor on each call.
 */
#include "geo/helmert.hpp"

#include <numbers>

namespace korvane::geo {

namespace {

constexpr double kArcSecond = std::numbers::pi / (180.0 * 3600.0);

struct Rotation {
  double rx, ry, rz, m;  // radians, and the scale 1 + ds·1e-6
};

Rotation rotation(const Helmert& shift) {
  return {shift.rx * kArcSecond, shift.ry * kArcSecond, shift.rz * kArcSecond,
          1 + shift.ds * 1e-6};
}

}  // namespace

Geocentric helmert_forward(const Helmert& shift, const Geocentric& g) {
  const Rotation r = rotation(shift);
  return {r.m * (g.x - r.rz * g.y + r.ry * g.z) + shift.tx,
          r.m * (r.rz * g.x + g.y - r.rx * g.z) + shift.ty,
          r.m * (-r.ry * g.x + r.rx * g.y + g.z) + shift.tz};
}

// Translation and scale are undone before the rotation, the opposite of the forward order. The
// transposed small-angle matrix is the inverse only to first order: with rz = 1 second alone, a
// round trip at 6378 km from the axis is off by about 0.15 mm.
Geocentric helmert_reverse(const Helmert& shift, const Geocentric& g) {
  const Rotation r = rotation(shift);
  const double x = (g.x - shift.tx) / r.m;
  const double y = (g.y - shift.ty) / r.m;
  const double z = (g.z - shift.tz) / r.m;
  return {x + r.rz * y - r.ry * z, -r.rz * x + y + r.rx * z, r.ry * x - r.rx * y + z};
}

}  // namespace korvane::geo
