// East, north, up metres on the plane tangent to the WGS84 ellipsoid at an origin.
#pragma once

#include <array>

#include "geo/geocentric.hpp"
#include "geo/projector.hpp"

namespace korvane::geo {

class LocalCartesianProjector final : public Projector {
 public:
  // The origin is used as given: longitude not normalised, latitude not checked.
  explicit LocalCartesianProjector(const GeoPoint& origin);

  // Never fails.
  support::Result<LocalPoint, ProjectionError> forward(const GeoPoint& p) const override;
  // Never fails.
  support::Result<GeoPoint, ProjectionError> reverse(const LocalPoint& q) const override;
  GeoPoint origin() const override { return origin_; }

 private:
  Geocentric origin_geocentric_;
  // Row by row: east.X, north.X, up.X, east.Y, north.Y, up.Y, east.Z, north.Z, up.Z.
  std::array<double, 9> rotation_{};
  GeoPoint origin_;
};

}  // namespace korvane::geo
