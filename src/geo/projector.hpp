// A projector ties a local metric frame to WGS84 geographic coordinates.
#pragma once

#include "geo/projection_error.hpp"
#include "support/result.hpp"

namespace korvane::geo {

struct GeoPoint {
  double latitude = 0;   // degrees
  double longitude = 0;  // degrees
  double altitude = 0;   // metres above the ellipsoid
};

// Metres. East, north, up for a local tangent plane; grid easting and northing relative to
// the origin, with the altitude carried unchanged, for the grid projectors.
struct LocalPoint {
  double x = 0;
  double y = 0;
  double z = 0;
};

class Projector {
 public:
  virtual ~Projector() = default;

  virtual support::Result<LocalPoint, ProjectionError> forward(const GeoPoint& p) const = 0;
  virtual support::Result<GeoPoint, ProjectionError> reverse(const LocalPoint& q) const = 0;
  // The origin the projector was built with, unchanged.
  virtual GeoPoint origin() const = 0;

 protected:
  Projector() = default;
  Projector(const Projector&) = default;
  Projector& operator=(const Projector&) = default;
};

}  // namespace korvane::geo
