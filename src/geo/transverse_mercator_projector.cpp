#include "geo/transverse_mercator_projector.hpp"

#include <cmath>

#include "geo/angles.hpp"

namespace korvane::geo {

namespace {

// The scale on the central meridian that makes lengths true at altitude h0 over latitude
// phi0: 1 + h0 / sqrt(M N), M and N the radii of curvature there.
double scale_for_altitude(double phi0, double h0) {
  const double s = std::sin(phi0 * kDegree);
  const double b = 1 - wgs84::kE2 * s * s;
  const double w = std::sqrt(b);
  const double n = wgs84::kEquatorialRadius / w;
  const double m = 6335439.3272928195 / std::pow(b, 1.5);  // a (1 - e^2) / b^1.5
  return h0 / std::sqrt(m * n) + 1;
}

}  // namespace

TransverseMercatorProjector::TransverseMercatorProjector(const GeoPoint& origin)
    : params_(TransverseMercator::wgs84_with_scale(
          scale_for_altitude(origin.latitude, origin.altitude))),
      lon0_(origin.longitude),
      origin_(origin) {
  y0_ = transverse_mercator_forward(params_, lon0_, origin.latitude, lon0_).y;
}

support::Result<LocalPoint, ProjectionError> TransverseMercatorProjector::forward(
    const GeoPoint& p) const {
  const GridXY xy = transverse_mercator_forward(params_, lon0_, p.latitude, p.longitude);
  return LocalPoint{xy.x, xy.y - y0_, p.altitude};
}

support::Result<GeoPoint, ProjectionError> TransverseMercatorProjector::reverse(
    const LocalPoint& q) const {
  const LatLon ll = transverse_mercator_reverse(params_, lon0_, q.x, q.y + y0_);
  return GeoPoint{ll.lat, ll.lon, q.z};
}

}  // namespace korvane::geo
