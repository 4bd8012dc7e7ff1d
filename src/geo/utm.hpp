// UTM grid coordinates of WGS84 points in the band from 80 degrees south to 84 north
// (no polar UPS zones), with the Norway and Svalbard zone exceptions.
#pragma once

#include <cstdint>

#include "geo/projection_error.hpp"
#include "geo/transverse_mercator.hpp"
#include "support/result.hpp"

namespace korvane::geo {

struct UtmCoordinate {
  double easting = 0;   // metres, false easting included
  double northing = 0;  // metres; carries the false northing when not `north`
  std::uint32_t zone = 0;
  bool north = true;
};

struct UtmTransfer {
  double easting = 0;
  double northing = 0;
  std::uint32_t zone = 0;
};

// The zone a point belongs to (1 to 60); the latitude picks the Norway and Svalbard cases.
std::uint32_t utm_zone(double latitude, double longitude);

// The central meridian of a zone, 6 zone - 183 degrees.
double utm_central_meridian(std::uint32_t zone);

support::Result<UtmCoordinate, ProjectionError> latlon_to_utm(double latitude, double longitude);

support::Result<LatLon, ProjectionError> utm_to_latlon(std::uint32_t zone, bool north,
                                                       double easting, double northing);

// The coordinate re-expressed in another zone and hemisphere convention, however far it
// lies outside that zone. The same zone and convention give the input back unchanged.
support::Result<UtmTransfer, ProjectionError> transfer_utm(std::uint32_t zone, bool north,
                                                           double easting, double northing,
                                                           std::uint32_t to_zone,
                                                           bool to_north);

}  // namespace korvane::geo
