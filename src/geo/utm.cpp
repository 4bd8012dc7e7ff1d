/*
 * Converts WGS84 degrees to UTM zone coordinates and back, and rewrites a grid coordinate for
 * another zone. Each conversion goes through the transverse Mercator mapping about the zone's
 * central meridian; false easting and the southern false northing are added after the forward
 * mapping and taken off before the reverse one. A transfer chains the two through latitude and
 * longitude. Bad zones and non-finite coordinates are turned into errors before the mapping sees
 * them.
 */
#include "geo/utm.hpp"

#include <algorithm>
#include <cmath>

#include "geo/angles.hpp"
#include "support/format.hpp"
#include "support/saturating_cast.hpp"

namespace korvane::geo {

namespace {

using support::fail;
using support::format;

bool zone_in_range(std::uint32_t zone) { return zone >= 1 && zone <= 60; }

std::string zone_out_of_range(std::uint32_t zone) {
  return format("Zone {} is out of range", zone);
}

std::string non_finite_grid(double easting, double northing) {
  return format("Easting {} or northing {} is not a finite number", easting, northing);
}

// The reverse mapping of a grid coordinate of a valid zone.
LatLon grid_to_latlon(std::uint32_t zone, bool north, double easting, double northing) {
  return transverse_mercator_reverse(kUtmMapping, utm_central_meridian(zone),
                                     easting - utm::kFalseEasting,
                                     north ? northing : northing - utm::kFalseNorthingSouth);
}

}  // namespace

// Zone 1 gives -177, zone 31 gives 3 and zone 60 gives 177. The range is not checked here; callers
// do that first.
double utm_central_meridian(std::uint32_t zone) { return 6.0 * zone - 183; }

std::uint32_t utm_zone(double latitude, double longitude) {
  std::int32_t ilon =
      support::saturating_cast<std::int32_t>(std::floor(normalize_angle(longitude)));
  // 180 and -180 are the same meridian; without this fold, (180 + 186) / 6 would give zone 61.
  if (ilon == 180) ilon = -180;
  // The offset keeps the dividend positive, so integer division rounds down: -180 gives 1, 0 gives
  // 31 and 179 gives 60.
  std::int32_t zone = (ilon + 186) / 6;
  // Bands are 8 degrees high, counted from the equator. The clamp puts 80 to 84 degrees into band
  // 9 with 72 to 80.
  const std::int32_t band =
      std::clamp(support::saturating_cast<std::int32_t>(std::floor(latitude / 8)), -10, 9);
  // Around Svalbard zones 32, 34 and 36 are not used: longitude 10 would be zone 32 by the formula
  // but becomes 33.
  if (band == 9 && ilon >= 0 && ilon <= 41) {
    zone = ilon <= 8 ? 31 : ilon <= 20 ? 33 : ilon <= 32 ? 35 : 37;
  } else if (band == 7 && ilon >= 3 && ilon <= 5) {
    zone = 32;
  }
  return static_cast<std::uint32_t>(zone);
}

support::Result<UtmCoordinate, ProjectionError> latlon_to_utm(double latitude, double longitude) {
  // Written as a negated range so that a NaN latitude is refused too; -80 is accepted and 84 is
  // not.
  if (!(latitude >= -80 && latitude < 84)) {
    return fail(ProjectionError::forward(
        format("Latitude {} is outside the UTM band; UPS is not supported", latitude)));
  }
  // A non-finite longitude would fall into some zone and come back as a NaN easting.
  if (!std::isfinite(longitude)) {
    return fail(
        ProjectionError::forward(format("Longitude {} is not a finite number", longitude)));
  }
  const std::uint32_t zone = utm_zone(latitude, longitude);
  if (!zone_in_range(zone)) return fail(ProjectionError::forward(zone_out_of_range(zone)));
  const GridXY xy =
      transverse_mercator_forward(kUtmMapping, utm_central_meridian(zone), latitude, longitude);
  // The equator counts as north, so its northing is 0 and not 10000000.
  const bool north = latitude >= 0;
  return UtmCoordinate{xy.x + utm::kFalseEasting,
                       north ? xy.y : xy.y + utm::kFalseNorthingSouth, zone, north};
}

support::Result<LatLon, ProjectionError> utm_to_latlon(std::uint32_t zone, bool north,
                                                       double easting, double northing) {
  if (!zone_in_range(zone)) return fail(ProjectionError::reverse(zone_out_of_range(zone)));
  if (!std::isfinite(easting) || !std::isfinite(northing)) {
    return fail(ProjectionError::reverse(non_finite_grid(easting, northing)));
  }
  return grid_to_latlon(zone, north, easting, northing);
}

support::Result<UtmTransfer, ProjectionError> transfer_utm(std::uint32_t zone, bool north,
                                                           double easting, double northing,
                                                           std::uint32_t to_zone,
                                                           bool to_north) {
  if (!std::isfinite(easting) || !std::isfinite(northing)) {
    return fail(ProjectionError::reverse(non_finite_grid(easting, northing)));
  }
  // Returning early spares the coordinate the rounding of a trip through degrees.
  if (zone == to_zone && north == to_north) return UtmTransfer{easting, northing, zone};
  if (!zone_in_range(zone)) return fail(ProjectionError::reverse(zone_out_of_range(zone)));
  const LatLon ll = grid_to_latlon(zone, north, easting, northing);
  // The source zone fails as a reverse error and the target zone as a forward one, matching the
  // half of the transfer that needs it.
  if (!zone_in_range(to_zone)) return fail(ProjectionError::forward(zone_out_of_range(to_zone)));
  const GridXY xy =
      transverse_mercator_forward(kUtmMapping, utm_central_meridian(to_zone), ll.lat, ll.lon);
  const bool point_north = ll.lat >= 0;
  double out_northing = point_north ? xy.y : xy.y + utm::kFalseNorthingSouth;
  // The northing so far follows the side the point lies on; this moves it to the convention asked
  // for. A point 100 m south has 9999900, which becomes -100 in the northern convention; one 100 m
  // north becomes 10000100 in the southern.
  if (point_north != to_north) {
    out_northing += to_north ? -utm::kFalseNorthingSouth : utm::kFalseNorthingSouth;
  }
  return UtmTransfer{xy.x + utm::kFalseEasting, out_northing, to_zone};
}

}  // namespace korvane::geo
