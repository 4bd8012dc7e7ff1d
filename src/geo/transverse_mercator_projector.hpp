// A transverse Mercator mapping centred on the origin's meridian, scaled so that lengths
// are true at the origin's altitude, with the origin at zero.
#pragma once

#include "geo/projector.hpp"
#include "geo/transverse_mercator.hpp"

namespace korvane::geo {

class TransverseMercatorProjector final : public Projector {
 public:
  explicit TransverseMercatorProjector(const GeoPoint& origin);

  // Never fails.
  support::Result<LocalPoint, ProjectionError> forward(const GeoPoint& p) const override;
  // Never fails.
  support::Result<GeoPoint, ProjectionError> reverse(const LocalPoint& q) const override;
  GeoPoint origin() const override { return origin_; }

  const TransverseMercator& params() const { return params_; }

 private:
  TransverseMercator params_;
  double lon0_ = 0;
  double y0_ = 0;  // the origin's northing in the mapping
  GeoPoint origin_;
};

}  // namespace korvane::geo
