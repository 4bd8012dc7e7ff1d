/*
 * Projects points to UTM metres relative to an origin. Creation converts the origin once and fixes
 * the zone, hemisphere and offsets; forward subtracts those offsets and reverse adds them back, so
 * both must use the same zone and convention. Strict mode turns a change of zone or hemisphere
 * into an error.
 */
#include "geo/utm_projector.hpp"

#include "geo/utm.hpp"
#include "support/format.hpp"

namespace korvane::geo {

using support::fail;

support::Result<UtmProjector, ProjectionError> UtmProjector::create(const GeoPoint& origin,
                                                                    bool strict) {
  auto c = latlon_to_utm(origin.latitude, origin.longitude);
  if (!c) return fail(std::move(c).error());
  UtmProjector projector;
  projector.offset_x_ = c->easting;
  projector.offset_y_ = c->northing;
  projector.origin_ = origin;
  projector.zone_ = c->zone;
  projector.north_ = c->north;
  projector.strict_ = strict;
  return projector;
}

support::Result<LocalPoint, ProjectionError> UtmProjector::forward(const GeoPoint& p) const {
  auto c = latlon_to_utm(p.latitude, p.longitude);
  if (!c) return fail(std::move(c).error());
  // The hemisphere must match as well, since the two conventions differ by 10000000 m in northing.
  if (c->zone == zone_ && c->north == north_) {
    return LocalPoint{c->easting - offset_x_, c->northing - offset_y_, p.altitude};
  }
  if (strict_) {
    return fail(ProjectionError::forward("You have left the UTM zone or changed the hemisphere!"));
  }
  // Rewritten in the origin's zone and convention first, because offsets from different zones
  // cannot be subtracted meaningfully.
  auto moved = transfer_utm(c->zone, c->north, c->easting, c->northing, zone_, north_);
  if (!moved) return fail(std::move(moved).error());
  return LocalPoint{moved->easting - offset_x_, moved->northing - offset_y_, p.altitude};
}

support::Result<GeoPoint, ProjectionError> UtmProjector::reverse(const LocalPoint& q) const {
  if (zone_ < 1 || zone_ > 60) {
    return fail(ProjectionError::reverse(support::format("Zone {} is out of range", zone_)));
  }
  const LatLon ll = transverse_mercator_reverse(
      kUtmMapping, utm_central_meridian(zone_), (q.x + offset_x_) - utm::kFalseEasting,
      (q.y + offset_y_) - (north_ ? 0.0 : utm::kFalseNorthingSouth));
  const GeoPoint p{ll.lat, ll.lon, q.z};
  // The projected point is dropped and just its success counts; a failure keeps its text but is
  // reported as a reverse error.
  if (strict_) {
    auto check = forward(p);
    if (!check) return fail(ProjectionError::reverse(std::move(check).error().text));
  }
  return p;
}

}  // namespace korvane::geo
