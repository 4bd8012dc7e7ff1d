/*
 * Chains datum shift, map projection, false origin and placement into one projector. Going
 * forward, a WGS84 point is shifted to the grid's ellipsoid, mapped to metres, moved by the false
 * origin and taken through the inverse placement; the reverse runs the same steps backwards. The
 * constructor prepares the terms both directions share, so they must keep using the same shift_y_
 * and placement to stay inverses.
 */
#include "geo/grid_projector.hpp"

namespace korvane::geo {

namespace {

// A latitude and longitude through the shift, at the ellipsoid's surface: the height takes no
// part, as in a horizontal transformation.
LatLon shifted(const LatLon& at, const EllipsoidTerms& from, const EllipsoidTerms& to,
               Geocentric (*move)(const Helmert&, const Geocentric&), const Helmert& shift) {
  const Geocentric g = move(shift, geodetic_to_geocentric({at.lat, at.lon, 0}, from));
  const GeoPoint p = geocentric_to_geodetic(g, to);
  return {p.latitude, p.longitude};
}

}  // namespace

GridProjector::GridProjector(const ProjectedGrid& grid, const GeoPoint& origin)
    : mapping_(grid.mapping),
      params_(TransverseMercator::on_ellipsoid(grid.ellipsoid, grid.k)),
      cylinder_{grid.ellipsoid.a, grid.lat_ts, grid.lat_0, grid.lon_0},
      lon_0_(grid.lon_0),
      x_0_(grid.x_0),
      terms_(ellipsoid_terms(grid.ellipsoid)),
      to_wgs84_(grid.to_wgs84),
      placement_(grid.placement),
      origin_(origin) {
  // The transverse Mercator measures northing from the equator, so the northing of lat_0 has to
  // come off; the cylindrical mapping already measures from lat_0. With lat_0 = 0 and y_0 =
  // 10000000 the shift is -10000000, and subtracting it in forward adds the false northing.
  shift_y_ = mapping_ == GridMapping::TransverseMercator
                 ? transverse_mercator_forward(params_, lon_0_, grid.lat_0, lon_0_).y - grid.y_0
                 : -grid.y_0;
}

support::Result<LocalPoint, ProjectionError> GridProjector::forward(const GeoPoint& p) const {
  LatLon at{p.latitude, p.longitude};
  // The Helmert parameters lead from the grid's datum to WGS84, so forward needs the reverse
  // transformation and starts from WGS84's default terms.
  if (to_wgs84_) at = shifted(at, EllipsoidTerms{}, terms_, helmert_reverse, *to_wgs84_);
  const GridXY xy = mapping_ == GridMapping::TransverseMercator
                        ? transverse_mercator_forward(params_, lon_0_, at.lat, at.lon)
                        : equidistant_cylindrical_forward(cylinder_, at.lat, at.lon);
  return from_grid(placement_, LocalPoint{xy.x + x_0_, xy.y - shift_y_, p.altitude});
}

support::Result<GeoPoint, ProjectionError> GridProjector::reverse(const LocalPoint& local) const {
  // The placement comes off first because the false origin and the mapping are stated in the
  // grid's metres, not in local units.
  const LocalPoint q = to_grid(placement_, local);
  LatLon at = mapping_ == GridMapping::TransverseMercator
                  ? transverse_mercator_reverse(params_, lon_0_, q.x - x_0_, q.y + shift_y_)
                  : equidistant_cylindrical_reverse(cylinder_, q.x - x_0_, q.y + shift_y_);
  if (to_wgs84_) at = shifted(at, terms_, EllipsoidTerms{}, helmert_forward, *to_wgs84_);
  return GeoPoint{at.lat, at.lon, q.z};
}

}  // namespace korvane::geo
