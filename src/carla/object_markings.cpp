/*
 * Turns the stop lines and crosswalks among a map's objects into flat quads lying just above the
 * road. For each object the first listed lane gives the road, and the object's drawn geometry is
 * projected onto that road's reference line to get stations s and lateral offsets t. Bands are
 * then built between road frames at two stations, so the paint follows the road's own frame and
 * not the drawn points. One cache of reference-line samples is shared by the whole run, and each
 * mesh takes its number only once its placement has succeeded.
 */
#include "carla/object_markings.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "carla/numbered_mesh.hpp"
#include "carla/section_lanes.hpp"
#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "opendrive/placement.hpp"

namespace korvane::carla {

namespace {

using core::Point3;

// A section starting this little after a station already holds there.
constexpr double kSectionSlack = 1e-9;

// Each road's reference-line samples, taken the first time one of its objects is projected.
class RoadSamples {
 public:
  explicit RoadSamples(const core::Map& map) : map_(&map), samples_(map.roads.size()) {}

  // The road must belong to the map given to the constructor, as its position there is used
  // unchecked as the index into the cache.
  std::optional<opendrive::RoadPosition> project(const core::Road& road, const Point3& p) {
    const std::size_t k = *map_->roads.position_of(road.id);
    if (!samples_[k]) {
      auto sampled = core::road_samples(*map_, road.id);
      // A failed sampling is kept as an empty list, so the road counts as sampled and is not tried
      // again for its other objects.
      samples_[k] = sampled ? std::move(sampled).value() : std::vector<core::CurveSample>{};
    }
    return opendrive::project_onto_road(*map_, road, *samples_[k], p);
  }

 private:
  const core::Map* map_;
  std::vector<std::optional<std::vector<core::CurveSample>>> samples_;
};

// The band between offsets `high` and `low` from frame a to frame b, `lift` above them.
void add_band(core::Mesh& mesh, const core::Frame& a, const core::Frame& b, double high,
              double low, double lift) {
  const auto at = [&](const core::Frame& f, double t) {
    return f.origin + t * f.left + lift * f.up;
  };
  const std::vector<Point3> left{at(a, high), at(b, high)};
  const std::vector<Point3> right{at(a, low), at(b, low)};
  // One quad per band: two points on each edge, with the `high` offset as the left edge.
  mesh.add_strip(left, right, 0);
}

void stop_line(const core::Map& map, const core::Road& road, const core::Lane& lane,
               const core::Curve& line, double lift, RoadSamples& samples,
               std::string_view map_name, core::MeshNumbers& numbers,
               std::vector<core::Mesh>& meshes) {
  const auto p0 = samples.project(road, core::Curve::start(line));
  const auto p1 = samples.project(road, core::Curve::end(line));
  if (!p0 || !p1) return;
  const double s = (p0->s + p1->s) / 2;
  // Sorting the offsets makes the band the same whichever end the line was drawn from.
  const double low = std::fmin(p0->t, p1->t);
  const double high = std::fmax(p0->t, p1->t);
  const double depth =
      lane.direction == core::Direction::Backward ? kStopLineDepth : -kStopLineDepth;
  const double length = core::Curve::length(road.reference_line);
  if (!std::isfinite(length)) return;
  const double step = map.metadata.sampling.max_segment_length;
  // With the line at s = 20 and a lane that is not Backward, the band runs from 19.55 to 20. At s
  // = 0.2 the back edge is clamped from -0.25 to 0, leaving a band only 0.2 m deep.
  const double s_line = std::clamp(s, 0.0, length);
  const double s_back = std::clamp(s + depth, 0.0, length);
  const auto at_line = core::road_frame_at(road, s_line, step);
  const auto at_back = core::road_frame_at(road, s_back, step);
  if (!at_line || !at_back) return;
  // The frame with the lower station goes first, so `high` stays on the left of the strip's
  // direction for both signs of `depth`.
  const bool back_first = s_back < s_line;
  core::Mesh mesh = numbered_marking(map_name, numbers);
  add_band(mesh, back_first ? *at_back : *at_line, back_first ? *at_line : *at_back, high, low,
           lift);
  meshes.push_back(std::move(mesh));
}

void crosswalk(const core::Map& map, const core::Road& road, const core::BandGeometry& band,
               const core::SurfaceOptions& options, RoadSamples& samples,
               std::string_view map_name, core::MeshNumbers& numbers,
               std::vector<core::Mesh>& meshes) {
  const auto middle = [](const core::Curve& curve) {
    return (core::Curve::start(curve) + core::Curve::end(curve)) * 0.5;
  };
  const auto left = samples.project(road, middle(band.left));
  const auto right = samples.project(road, middle(band.right));
  if (!left || !right) return;
  const double s_low = std::fmin(left->s, right->s);
  const double s_high = std::fmax(left->s, right->s);
  const double s = (s_low + s_high) / 2;
  // The last section that starts at or before s wins, which relies on the sections being in
  // station order.
  std::optional<std::size_t> index;
  for (std::size_t k = 0; k < road.sections.size(); ++k) {
    if (road.sections[k].station <= s + kSectionSlack) index = k;
  }
  if (!index) return;
  const auto section = section_lanes(map, road.id, *index, options);
  if (!section) return;
  const auto extent = carriageway_extent(*section, s);
  if (!extent) return;
  const auto [t_a, t_b] = *extent;
  const double step = map.metadata.sampling.max_segment_length;
  const auto a = core::road_frame_at(road, s_low, step);
  const auto b = core::road_frame_at(road, s_high, step);
  if (!a || !b) return;
  core::Mesh mesh = numbered_marking(map_name, numbers);
  const double width = t_a - t_b;
  // n stripes with n - 1 gaps take n - 0.5 metres, hence the added stripe width before rounding
  // down. A width of 7 gives 7 stripes over 6.5 m, the first starting 0.25 m inside `t_a`; a width
  // of 0.4 gives none.
  const std::uint64_t stripes = core::to_count(std::floor(width + kStripeWidth));
  const double first = t_a - (width - (static_cast<double>(stripes) - kStripeWidth)) / 2;
  // A carriageway wider than the curve limit in metres is no street: its number stays drawn.
  if (stripes > core::kMaxCurvePoints) return;
  for (std::uint64_t j = 0; j < stripes; ++j) {
    // Stepping one metre per stripe equals a stripe plus a gap only while kStripeWidth is 0.5.
    const double c = first - static_cast<double>(j);
    add_band(mesh, *a, *b, c, c - kStripeWidth, options.marking_lift);
  }
  if (!mesh.triangles.empty()) meshes.push_back(std::move(mesh));
}

}  // namespace

void build_object_markings(const core::Map& map, std::string_view map_name,
                           const core::SurfaceOptions& options, core::MeshNumbers& numbers,
                           std::vector<core::Mesh>& meshes) {
  RoadSamples samples(map);
  for (const core::MapObject& object : map.objects) {
    const std::size_t before = meshes.size();
    if (object.lanes.empty()) continue;
    const core::Lane* lane = map.lanes.get(object.lanes.front());
    if (lane == nullptr) continue;
    const core::Road* road = map.roads.get(lane->road);
    if (road == nullptr) continue;
    if (std::holds_alternative<core::StopLineObject>(object.kind)) {
      if (const auto* line = std::get_if<core::LineGeometry>(&object.geometry)) {
        stop_line(map, *road, *lane, line->line, options.marking_lift, samples, map_name,
                  numbers, meshes);
      }
    } else if (std::holds_alternative<core::CrosswalkObject>(object.kind)) {
      if (const auto* band = std::get_if<core::BandGeometry>(&object.geometry)) {
        crosswalk(map, *road, *band, options, samples, map_name, numbers, meshes);
      }
    }
    // Whatever this object appended, if anything, is tagged with its id.
    for (std::size_t i = before; i < meshes.size(); ++i) meshes[i].element = object.id;
  }
}

}  // namespace korvane::carla
