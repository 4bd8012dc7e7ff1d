/*
 * Works out where objects and signals sit relative to a road and which of its lanes they apply to.
 * The projection overloads differ in where the samples come from and all end in the one that takes
 * a span. That one finds the nearest place on the sampled polyline, then refines it with exact
 * road frames, since the chords between samples only approximate a curved road.
 */
#include "opendrive/placement.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

#include "core/geometry/curve.hpp"
#include "core/map/road_frame.hpp"
#include "core/geometry/overload.hpp"
#include "core/map/queries.hpp"

namespace korvane::opendrive {

using core::Point3;

CenterAndLength object_center_and_length(const core::ObjectGeometry& geometry) {
  const auto [a, b] = std::visit(
      core::Overload{
          [](const core::PointGeometry& g) { return std::pair{g.point, g.point}; },
          [](const core::LineGeometry& g) {
            return std::pair{core::Curve::start(g.line), core::Curve::end(g.line)};
          },
          [](const core::BandGeometry& g) {
            return std::pair{core::Curve::start(g.left), core::Curve::end(g.right)};
          },
      },
      geometry);
  // Ends (0,0,0) and (6,8,0) give centre (3,4,0) and length 10. For a curved line this is the
  // middle of the chord, which may lie off the curve.
  return CenterAndLength{(a + b) * 0.5, core::distance(a, b)};
}

support::Result<std::optional<LaneValidity>, OpenDriveExportError> lane_validity(
    const core::Map& map, const OpenDriveIds& ids, std::span<const core::LaneId> lanes,
    const core::RoadId& road) {
  std::optional<std::int64_t> lowest;
  std::optional<std::int64_t> highest;
  for (const core::LaneId& id : lanes) {
    const core::Lane* lane = map.lanes.get(id);
    // Lanes that are unknown or on another road are skipped, not reported as errors.
    if (lane == nullptr || lane->road != road) continue;
    auto number = ids.require_lane(id);
    if (!number) return support::fail(std::move(number).error());
    // Lanes -1, -3 and 2 give the range -3 to 2, which also spans numbers that were not listed.
    lowest = lowest ? std::min(*lowest, *number) : *number;
    highest = highest ? std::max(*highest, *number) : *number;
  }
  if (!lowest) return std::optional<LaneValidity>();
  return std::optional<LaneValidity>(LaneValidity{*lowest, *highest});
}

void write_validity(OdrOut& out, const std::optional<LaneValidity>& validity) {
  if (!validity) return;
  out.open("validity");
  out.integer("fromLane", validity->from_lane).integer("toLane", validity->to_lane);
  out.close();
}

std::string_view first_lane_orientation(const core::Map& map, const core::MapObject& object) {
  const core::Lane* lane = object.lanes.empty() ? nullptr : map.lanes.get(object.lanes.front());
  return lane != nullptr && lane->direction == core::Direction::Backward ? "-" : "+";
}

std::optional<RoadPosition> project_onto_road(const core::Map& map, const core::Road& road,
                                              const Point3& p) {
  const auto samples = core::road_samples(map, road.id);
  if (!samples) return std::nullopt;
  return project_onto_road(map, road, *samples, p);
}

std::optional<RoadPosition> project_onto_road(ExportContext& context, const core::Road& road,
                                              const Point3& p) {
  return project_onto_road(context.map, road, context.projection_samples.of(context.map, road),
                           p);
}

std::optional<RoadPosition> project_onto_road(const core::Map& map, const core::Road& road,
                                              std::span<const core::CurveSample> samples,
                                              const Point3& p) {
  if (samples.size() < 2) return std::nullopt;
  double best = std::numeric_limits<double>::infinity();
  double s = 0;
  bool found = false;
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    const core::CurveSample& a = samples[i];
    const core::CurveSample& b = samples[i + 1];
    const Point3 d = b.point - a.point;
    const double dd = core::dot(d, d);
    // Clamping keeps the foot on the segment, and coincident samples use their first point instead
    // of dividing by zero. From (0,0) to (10,0), the point (4,3) gives u=0.4 and distance 3.
    const double u = dd > 0 ? std::clamp(core::dot(p - a.point, d) / dd, 0.0, 1.0) : 0.0;
    const double distance = core::distance(p, a.point + u * d);
    if (!found || distance < best) {
      found = true;
      best = distance;
      s = a.station + (b.station - a.station) * u;
    }
  }
  const double step = map.metadata.sampling.max_segment_length;
  const double length = core::Curve::length(road.reference_line);
  const auto first = core::road_frame_at(road, s, step);
  if (!first) return std::nullopt;
  // Moves the station by the point's offset along the tangent. The clamp keeps the next frame
  // request on the road.
  const double s1 = std::clamp(s + core::dot(p - first->origin, first->tangent), 0.0, length);
  const auto second = core::road_frame_at(road, s1, step);
  if (!second) return std::nullopt;
  const Point3 r = p - second->origin;
  const double s2 = std::clamp(s1 + core::dot(r, second->tangent), 0.0, length);
  // t and h are measured in the frame at s1, while s2 includes one more tangent step. For a point
  // 5 m straight past the end of a 100 m road, s stays 100 and the 5 m appears in neither t nor h.
  return RoadPosition{s2, core::dot(r, second->left), core::dot(r, second->up)};
}

}  // namespace korvane::opendrive
