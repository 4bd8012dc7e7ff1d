// A grid of its own: a UTM zone in either hemisphere, any other transverse Mercator with its
// own scale and false origin, or an equidistant cylindrical one, on WGS84 or on another
// ellipsoid with its shift to WGS84. Local x and y are the grid's easting and northing, not
// shifted to an origin, once through the grid's placement (a file's header offset, unit and
// axis order); z is the altitude, carried unchanged but for the placement's move. Latitudes and longitudes are
// WGS84's: a point goes from the grid's own through the shift, as PROJ takes a georeference to
// WGS84 (no shift: the grid's latitudes and longitudes are taken as WGS84's).
#pragma once

#include <cstdint>
#include <optional>

#include "geo/ellipsoid.hpp"
#include "geo/equidistant_cylindrical.hpp"
#include "geo/grid_affine.hpp"
#include "geo/helmert.hpp"
#include "geo/projector.hpp"
#include "geo/transverse_mercator.hpp"

namespace korvane::geo {

enum class GridMapping : std::uint8_t { TransverseMercator, EquidistantCylindrical };

// Easting = x_0 + E and northing = y_0 + N, with E and N the mapped metres east of the
// meridian lon_0 and north of the parallel lat_0 (degrees): scaled by k on a transverse
// Mercator, true on the parallel lat_ts on an equidistant cylindrical one.
struct ProjectedGrid {
  GridMapping mapping = GridMapping::TransverseMercator;
  double lat_0 = 0;
  double lon_0 = 0;
  double k = 1;
  double x_0 = 0;
  double y_0 = 0;
  double lat_ts = 0;
  Ellipsoid ellipsoid;
  std::optional<Helmert> to_wgs84;
  // Local points to the grid's metres; the identity when local x and y are those already.
  GridAffine placement;
};

class GridProjector final : public Projector {
 public:
  // `origin` is what local (0, 0) stands for, as the map says; the grid alone places points.
  GridProjector(const ProjectedGrid& grid, const GeoPoint& origin);

  // Never fails; NaN in, NaN out.
  support::Result<LocalPoint, ProjectionError> forward(const GeoPoint& p) const override;
  // Never fails; NaN in, NaN out.
  support::Result<GeoPoint, ProjectionError> reverse(const LocalPoint& q) const override;
  GeoPoint origin() const override { return origin_; }

 private:
  GridMapping mapping_;
  TransverseMercator params_;
  EquidistantCylindrical cylinder_;
  double lon_0_ = 0;
  double x_0_ = 0;
  double shift_y_ = 0;  // the northing of the parallel lat_0 in the mapping, minus y_0
  EllipsoidTerms terms_;
  std::optional<Helmert> to_wgs84_;
  GridAffine placement_;
  GeoPoint origin_;
};

}  // namespace korvane::geo
