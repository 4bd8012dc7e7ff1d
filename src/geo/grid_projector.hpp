// A transverse Mercator grid of its own: a UTM zone in either hemisphere, or any other with
// its own scale and false origin. Local x and y are the grid's easting and northing, not
// shifted to an origin; z is the altitude, carried unchanged.
#pragma once

#include "geo/projector.hpp"
#include "geo/transverse_mercator.hpp"

namespace korvane::geo {

// Easting = x_0 + k·E and northing = y_0 + k·N, with E and N the metres east of the meridian
// lon_0 and north of the parallel lat_0 (degrees), on WGS84.
struct TransverseMercatorGrid {
  double lat_0 = 0;
  double lon_0 = 0;
  double k = 1;
  double x_0 = 0;
  double y_0 = 0;
};

class GridProjector final : public Projector {
 public:
  // `origin` is what local (0, 0) stands for, as the map says; the grid alone places points.
  GridProjector(const TransverseMercatorGrid& grid, const GeoPoint& origin);

  // Never fails; NaN in, NaN out.
  support::Result<LocalPoint, ProjectionError> forward(const GeoPoint& p) const override;
  // Never fails; NaN in, NaN out.
  support::Result<GeoPoint, ProjectionError> reverse(const LocalPoint& q) const override;
  GeoPoint origin() const override { return origin_; }

 private:
  TransverseMercator params_;
  double lon_0_ = 0;
  double x_0_ = 0;
  double shift_y_ = 0;  // the northing of the parallel lat_0 in the mapping, minus y_0
  GeoPoint origin_;
};

}  // namespace korvane::geo
