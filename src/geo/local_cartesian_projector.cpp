/*
 * Projects through earth-centred coordinates: a point's offset from the origin is rotated onto the
 * east, north and up axes, and the reverse rotates back and adds the origin. The constructor
 * computes the rotation and the origin's coordinates once, and both directions read them.
 */
#include "geo/local_cartesian_projector.hpp"

#include "geo/angles.hpp"

namespace korvane::geo {

LocalCartesianProjector::LocalCartesianProjector(const GeoPoint& origin)
    : origin_geocentric_(geodetic_to_geocentric(origin)), origin_(origin) {
  const SinCos phi = sincos_degrees(origin.latitude);
  const SinCos lam = sincos_degrees(origin.longitude);
  // The columns are unit vectors at right angles, so the transpose is the inverse. At latitude 0,
  // longitude 0, east is Y, north is Z and up is X.
  rotation_ = {-lam.sin, -lam.cos * phi.sin, lam.cos * phi.cos,
               lam.cos,  -lam.sin * phi.sin, lam.sin * phi.cos,
               0,        phi.cos,            phi.sin};
}

support::Result<LocalPoint, ProjectionError> LocalCartesianProjector::forward(
    const GeoPoint& p) const {
  const Geocentric g = geodetic_to_geocentric(p);
  const double dx = g.x - origin_geocentric_.x;
  const double dy = g.y - origin_geocentric_.y;
  const double dz = g.z - origin_geocentric_.z;
  const auto& m = rotation_;
  // Reading down the columns applies the transpose. The third result is height above the tangent
  // plane, not altitude: a surface point 10 km away comes out near -7.8 m.
  return LocalPoint{(m[0] * dx + m[3] * dy) + m[6] * dz, (m[1] * dx + m[4] * dy) + m[7] * dz,
                    (m[2] * dx + m[5] * dy) + m[8] * dz};
}

support::Result<GeoPoint, ProjectionError> LocalCartesianProjector::reverse(
    const LocalPoint& q) const {
  const auto& m = rotation_;
  // Reading along the rows turns the local axes back into earth-centred ones.
  const Geocentric g{((origin_geocentric_.x + m[0] * q.x) + m[1] * q.y) + m[2] * q.z,
                     ((origin_geocentric_.y + m[3] * q.x) + m[4] * q.y) + m[5] * q.z,
                     ((origin_geocentric_.z + m[6] * q.x) + m[7] * q.y) + m[8] * q.z};
  return geocentric_to_geodetic(g);
}

}  // namespace korvane::geo
