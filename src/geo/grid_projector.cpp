#include "geo/grid_projector.hpp"

namespace korvane::geo {

GridProjector::GridProjector(const TransverseMercatorGrid& grid, const GeoPoint& origin)
    : params_(TransverseMercator::wgs84_with_scale(grid.k)),
      lon_0_(grid.lon_0),
      x_0_(grid.x_0),
      origin_(origin) {
  shift_y_ = transverse_mercator_forward(params_, lon_0_, grid.lat_0, lon_0_).y - grid.y_0;
}

support::Result<LocalPoint, ProjectionError> GridProjector::forward(const GeoPoint& p) const {
  const GridXY xy = transverse_mercator_forward(params_, lon_0_, p.latitude, p.longitude);
  return LocalPoint{xy.x + x_0_, xy.y - shift_y_, p.altitude};
}

support::Result<GeoPoint, ProjectionError> GridProjector::reverse(const LocalPoint& q) const {
  const LatLon ll = transverse_mercator_reverse(params_, lon_0_, q.x - x_0_, q.y + shift_y_);
  return GeoPoint{ll.lat, ll.lon, q.z};
}

}  // namespace korvane::geo
