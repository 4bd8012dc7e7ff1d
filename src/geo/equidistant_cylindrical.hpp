// The equidistant cylindrical mapping (plate carrée) with its parallel of true scale, on the
// sphere of the ellipsoid's equatorial radius: x = a·cos(lat_ts)·(lon − lon_0), y = a·(lat −
// lat_0), the angles in radians.
#pragma once

#include "geo/transverse_mercator.hpp"

namespace korvane::geo {

struct EquidistantCylindrical {
  double a = wgs84::kEquatorialRadius;  // metres
  double lat_ts = 0;                    // the parallel of true scale, degrees
  double lat_0 = 0;                     // degrees
  double lon_0 = 0;                     // degrees
};

// Metres east of lon_0 and north of lat_0. Never fails; NaN in, NaN out.
GridXY equidistant_cylindrical_forward(const EquidistantCylindrical& mapping, double lat,
                                       double lon);
// The inverse. Never fails.
LatLon equidistant_cylindrical_reverse(const EquidistantCylindrical& mapping, double x,
                                       double y);

}  // namespace korvane::geo
