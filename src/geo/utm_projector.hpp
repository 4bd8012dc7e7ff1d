// UTM grid coordinates of the origin's zone and hemisphere, shifted so the origin is at zero.
#pragma once

#include <cstdint>

#include "geo/projector.hpp"

namespace korvane::geo {

class UtmProjector final : public Projector {
 public:
  // Fails when the origin lies outside the UTM band.
  static support::Result<UtmProjector, ProjectionError> create(const GeoPoint& origin,
                                                               bool strict);

  // Strict: a point outside the origin's zone or hemisphere is refused. Otherwise it is
  // written in the origin's zone and convention, however far away it lies.
  support::Result<LocalPoint, ProjectionError> forward(const GeoPoint& p) const override;
  // Strict: the result must project forward again.
  support::Result<GeoPoint, ProjectionError> reverse(const LocalPoint& q) const override;
  GeoPoint origin() const override { return origin_; }

  double offset_x() const { return offset_x_; }
  double offset_y() const { return offset_y_; }
  std::uint32_t zone() const { return zone_; }
  bool north() const { return north_; }
  bool strict() const { return strict_; }

 private:
  UtmProjector() = default;

  double offset_x_ = 0;
  double offset_y_ = 0;
  GeoPoint origin_;
  std::uint32_t zone_ = 0;
  bool north_ = true;
  bool strict_ = false;
};

}  // namespace korvane::geo
