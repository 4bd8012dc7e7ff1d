/*
 * Runs a map's curves and object points through one projector and a set of others, and keeps the
 * largest distances between the places they give. measure_map feeds the geometry to a Measure,
 * which converts each place to earth-centred coordinates and raises one PlacementGap per other
 * projector. With a limit set, the same walk answers a yes-or-no question: the first point beyond
 * it sets a flag that the later calls check, so the remaining geometry is skipped.
 */
#include "export/placement_gap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <unordered_map>
#include <utility>
#include <variant>

#include "geo/geocentric.hpp"

namespace korvane::exports {

namespace {

// The straight line through the earth, not the arc along its surface. For places 1 km apart the
// two differ by about a micrometre.
double chord(const geo::Geocentric& p, const geo::Geocentric& q) {
  const double dx = p.x - q.x;
  const double dy = p.y - q.y;
  const double dz = p.z - q.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// NaN takes no part.
void raise(double& largest, double value) {
  if (value > largest) largest = value;
}

// Refers to the projectors and the list of them without owning them, so both must outlive it. The
// gaps stand in the order of `others`, and each starts at zero.
class Measure {
 public:
  // `limit`: the distance past which the first point measured ends the measure (`past`).
  Measure(const geo::Projector& a, std::span<const geo::Projector* const> others,
          double limit = std::numeric_limits<double>::infinity())
      : a_(a), others_(others), limit_(limit), gaps(others.size()) {}

  // A point was placed further apart than the limit: the points after it are passed over.
  bool past() const { return past_; }

  void point(const core::Point3& p) {
    if (past_) return;
    const geo::LocalPoint local{p.x, p.y, p.z};
    const auto at_a = a_.reverse(local);
    if (!at_a) return;
    const geo::GeoPoint& u = *at_a;
    // With the altitude set to zero for both places, the horizontal gap does not pick up a
    // difference in height.
    const geo::Geocentric u_ground = geo::geodetic_to_geocentric({u.latitude, u.longitude, 0});
    const geo::Geocentric u_place = geo::geodetic_to_geocentric(u);
    for (std::size_t i = 0; i < others_.size(); ++i) {
      const auto at_b = others_[i]->reverse(local);
      // One projector failing on this point does not keep the others from being measured on it.
      if (!at_b) continue;
      const geo::GeoPoint& v = *at_b;
      PlacementGap& gap = gaps[i];
      raise(gap.horizontal,
            chord(u_ground, geo::geodetic_to_geocentric({v.latitude, v.longitude, 0})));
      raise(gap.height, std::fabs(u.altitude - v.altitude));
      raise(gap.distance, chord(u_place, geo::geodetic_to_geocentric(v)));
      // gap.distance is the largest so far, but it can pass the limit only on the point that
      // raised it. With the default infinite limit this never holds.
      if (gap.distance > limit_) past_ = true;
    }
  }

  void curve(const core::Curve& line, double step) {
    if (past_) return;
    // The buffer is a member so that its storage is reused from one curve to the next.
    samples_.clear();
    if (!core::Curve::sample_into(line, step, samples_)) return;
    for (const core::CurveSample& sample : samples_) point(sample.point);
  }

 private:
  const geo::Projector& a_;
  std::span<const geo::Projector* const> others_;
  double limit_;
  bool past_ = false;
  std::vector<core::CurveSample> samples_;

 public:
  std::vector<PlacementGap> gaps;
};

void measure_objects(const core::Map& map, double step, Measure& measure) {
  for (const core::MapObject& object : map.objects) {
    if (measure.past()) return;
    std::visit(
        [&](const auto& geometry) {
          using G = std::decay_t<decltype(geometry)>;
          if constexpr (std::is_same_v<G, core::PointGeometry>) {
            measure.point(geometry.point);
          } else if constexpr (std::is_same_v<G, core::LineGeometry>) {
            measure.curve(geometry.line, step);
          } else {
            // Whatever is neither a point nor a line is taken to have a left and a right side; a
            // new kind of geometry without them will not compile here.
            measure.curve(geometry.left, step);
            measure.curve(geometry.right, step);
          }
        },
        object.geometry);
    if (const auto* light = std::get_if<core::TrafficLightObject>(&object.kind)) {
      for (const core::LightBulb& bulb : light->head.bulbs) measure.point(bulb.position);
    }
  }
}

// Every point of the map through `measure`, up to the first past its limit.
void measure_map(const core::Map& map, Measure& measure) {
  const double step = map.metadata.sampling.max_segment_length;
  for (const core::Road& road : map.roads) measure.curve(road.reference_line, step);
  // A boundary two lanes of a section share is measured once: (section, edge) per road.
  std::unordered_map<core::RoadId, std::set<std::pair<std::uint64_t, std::int32_t>>> measured;
  for (const core::Lane& lane : map.lanes) {
    if (measure.past()) return;
    auto& edges = measured[lane.road];
    // emplace reports true only the first time a pair is seen. If one lane of section 3 has edges
    // 0 and 1 and the next has 1 and 2, edge 1 is measured with the first lane and skipped with
    // the second.
    if (edges.emplace(lane.section, lane.left_edge).second) {
      measure.curve(lane.left_boundary, step);
    }
    if (edges.emplace(lane.section, lane.right_edge).second) {
      measure.curve(lane.right_boundary, step);
    }
  }
  measure_objects(map, step, measure);
}

}  // namespace

std::vector<PlacementGap> placement_gaps(const core::Map& map, const geo::Projector& a,
                                         std::span<const geo::Projector* const> others) {
  Measure measure(a, others);
  measure_map(map, measure);
  // gaps is a member, so without the move it would be copied.
  return std::move(measure.gaps);
}

bool places_within(const core::Map& map, const geo::Projector& a, const geo::Projector& b,
                   double limit) {
  const geo::Projector* const others[] = {&b};
  Measure measure(a, others, limit);
  measure_map(map, measure);
  // Also true when no point could be compared, as for a map with no geometry.
  return !measure.past();
}

PlacementGap placement_gap(const core::Map& map, const geo::Projector& a,
                           const geo::Projector& b) {
  const geo::Projector* const others[] = {&b};
  return placement_gaps(map, a, others).front();
}

// For example, 0.0121 becomes 12.1, is raised to 13 and gives 0.013.
double stated_metres(double metres) { return std::ceil(metres * 1000) / 1000; }

}  // namespace korvane::exports
