/*
 * Maps latitude and longitude to plane metres and back by scaling each axis separately, the two
 * directions sharing one radius for the east-west scale.
 */
#include "geo/equidistant_cylindrical.hpp"

#include "geo/angles.hpp"

namespace korvane::geo {

namespace {

// At lat_ts = 60 this is a / 2. It is exactly 0 at a pole, where the reverse cannot recover a
// longitude from x.
double parallel_radius(const EquidistantCylindrical& mapping) {
  return mapping.a * sincos_degrees(mapping.lat_ts).cos;
}

}  // namespace

GridXY equidistant_cylindrical_forward(const EquidistantCylindrical& mapping, double lat,
                                       double lon) {
  // Wrapping the difference takes the short way round: longitude 179 seen from lon_0 = -179 is 2
  // degrees west, not 358 east.
  const double dlon = normalize_angle(lon - mapping.lon_0);
  return {parallel_radius(mapping) * dlon * kDegree, mapping.a * (lat - mapping.lat_0) * kDegree};
}

LatLon equidistant_cylindrical_reverse(const EquidistantCylindrical& mapping, double x,
                                       double y) {
  return {mapping.lat_0 + y / mapping.a / kDegree,
          normalize_angle(mapping.lon_0 + x / parallel_radius(mapping) / kDegree)};
}

}  // namespace korvane::geo
