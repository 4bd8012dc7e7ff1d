#include "export/placement_gap.hpp"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "geo/geocentric.hpp"

namespace korvane::exports {

namespace {

double chord(const geo::Geocentric& p, const geo::Geocentric& q) {
  return std::hypot(std::hypot(p.x - q.x, p.y - q.y), p.z - q.z);
}

class Measure {
 public:
  Measure(const geo::Projector& a, const geo::Projector& b) : a_(a), b_(b) {}

  void point(const core::Point3& p) {
    const geo::LocalPoint local{p.x, p.y, p.z};
    const auto at_a = a_.reverse(local);
    const auto at_b = b_.reverse(local);
    if (!at_a || !at_b) return;
    const geo::GeoPoint& u = *at_a;
    const geo::GeoPoint& v = *at_b;
    const double horizontal =
        chord(geo::geodetic_to_geocentric({u.latitude, u.longitude, 0}),
              geo::geodetic_to_geocentric({v.latitude, v.longitude, 0}));
    const double height = std::fabs(u.altitude - v.altitude);
    const double distance =
        chord(geo::geodetic_to_geocentric(u), geo::geodetic_to_geocentric(v));
    // NaN takes no part.
    gap.horizontal = std::max(gap.horizontal, std::isnan(horizontal) ? 0.0 : horizontal);
    gap.height = std::max(gap.height, std::isnan(height) ? 0.0 : height);
    gap.distance = std::max(gap.distance, std::isnan(distance) ? 0.0 : distance);
  }

  void curve(const core::Curve& line, double step) {
    samples_.clear();
    if (!core::Curve::sample_into(line, step, samples_)) return;
    for (const core::CurveSample& sample : samples_) point(sample.point);
  }

  PlacementGap gap;

 private:
  const geo::Projector& a_;
  const geo::Projector& b_;
  std::vector<core::CurveSample> samples_;
};

}  // namespace

PlacementGap placement_gap(const core::Map& map, const geo::Projector& a,
                           const geo::Projector& b) {
  const double step = map.metadata.sampling.max_segment_length;
  Measure measure(a, b);
  for (const core::Road& road : map.roads) measure.curve(road.reference_line, step);
  for (const core::Lane& lane : map.lanes) {
    measure.curve(lane.left_boundary, step);
    measure.curve(lane.right_boundary, step);
  }
  for (const core::MapObject& object : map.objects) {
    std::visit(
        [&](const auto& geometry) {
          using G = std::decay_t<decltype(geometry)>;
          if constexpr (std::is_same_v<G, core::PointGeometry>) {
            measure.point(geometry.point);
          } else if constexpr (std::is_same_v<G, core::LineGeometry>) {
            measure.curve(geometry.line, step);
          } else {
            measure.curve(geometry.left, step);
            measure.curve(geometry.right, step);
          }
        },
        object.geometry);
    if (const auto* light = std::get_if<core::TrafficLightObject>(&object.kind)) {
      for (const core::LightBulb& bulb : light->head.bulbs) measure.point(bulb.position);
    }
  }
  return measure.gap;
}

double stated_metres(double metres) { return std::ceil(metres * 1000) / 1000; }

}  // namespace korvane::exports
