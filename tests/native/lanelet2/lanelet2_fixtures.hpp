// Small Lanelet2 records built in code for the lanelet2 tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "lanelet2/lanelet.hpp"
#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/line_string.hpp"
#include "geo/projector.hpp"

namespace korvane::lanelet2::fixtures {

// Latitude y / scale, longitude x / scale, altitude z; points west of x = 0 cannot be taken
// back.
class PlaneProjector final : public geo::Projector {
 public:
  explicit PlaneProjector(double scale = 1) : scale_(scale) {}
  support::Result<geo::LocalPoint, geo::ProjectionError> forward(
      const geo::GeoPoint& p) const override {
    return geo::LocalPoint{p.longitude * scale_, p.latitude * scale_, p.altitude};
  }
  support::Result<geo::GeoPoint, geo::ProjectionError> reverse(
      const geo::LocalPoint& q) const override {
    if (q.x < 0) return support::fail(geo::ProjectionError::reverse("West of the plane"));
    return geo::GeoPoint{q.y / scale_, q.x / scale_, q.z};
  }
  geo::GeoPoint origin() const override { return {}; }

 private:
  double scale_;
};

struct XYZ {
  double x = 0;
  double y = 0;
  double z = 0;
};

inline LaneletPoint point(double x, double y, double z = 0, PrimitiveId id = 0) {
  return LaneletPoint::create(id, {}, x, y, z);
}

inline std::vector<LaneletPoint> points(std::initializer_list<XYZ> xyz) {
  std::vector<LaneletPoint> out;
  for (const XYZ& p : xyz) out.push_back(point(p.x, p.y, p.z));
  return out;
}

inline LineString line(std::initializer_list<XYZ> xyz, PrimitiveId id = 0) {
  return LineString::create(id, points(xyz), {});
}

// A lanelet 10 m long along +x between y = 1 and y = -1, every record with id 0.
inline Lanelet straight_lanelet() {
  return Lanelet::create(0, line({{0, 1}, {10, 1}}), line({{0, -1}, {10, -1}}), {});
}

}  // namespace korvane::lanelet2::fixtures
