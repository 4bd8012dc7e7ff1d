// Geodetic (latitude, longitude, height) to and from earth-centred earth-fixed coordinates,
// on WGS84 or on the ellipsoid given.
#pragma once

#include "geo/ellipsoid.hpp"
#include "geo/projector.hpp"

namespace korvane::geo {

struct Geocentric {
  double x = 0;
  double y = 0;
  double z = 0;
};

// Latitudes beyond +-90 degrees are not refused.
Geocentric geodetic_to_geocentric(const GeoPoint& p, const EllipsoidTerms& on = {});

// Vermeille's closed form. A point in the equatorial plane closer to the axis than a e^2
// (about 42.7 km) gives the nearest point's latitude, north for Z = +0, and its height.
GeoPoint geocentric_to_geodetic(const Geocentric& g, const EllipsoidTerms& on = {});

}  // namespace korvane::geo
