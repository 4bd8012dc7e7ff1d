#include "lanelet2_export/road_furniture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/keywords/object_words.hpp"
#include "lanelet2_export/lane_lanelets.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

constexpr double kStubLength = 0.01;  // metres along +x from a point object

std::string height_text(double metres) { return support::fixed(metres, 6); }

// A point object as the two-point polyline from it along +x, under a polyline's rules.
support::Result<core::Polyline3, Lanelet2Error> point_stub(const core::Point3& p) {
  if (!core::is_finite(p)) {
    return support::fail(Lanelet2Error(core::GeometryError::non_finite_coordinate()));
  }
  const core::Point3 q{p.x + kStubLength, p.y, p.z};
  if (core::distance(p, q) < core::kPointEpsilon) {
    return support::fail(Lanelet2Error(core::GeometryError::too_few_points(1)));
  }
  return core::Polyline3{{p, q}};
}

support::Result<std::vector<LineString>, Lanelet2Error> object_line_strings(
    Lanelet2Builder& builder, const core::MapObject& object) {
  const lanelet2::AttributeMap attributes = object_attributes(object.kind);
  std::vector<LineString> out;
  if (const auto* point = std::get_if<core::PointGeometry>(&object.geometry)) {
    KORVANE_TRY_ASSIGN(const core::Polyline3 stub, point_stub(point->point));
    KORVANE_TRY_ASSIGN(LineString line, make_line_string(builder, stub, attributes));
    out.push_back(std::move(line));
  } else if (const auto* line = std::get_if<core::LineGeometry>(&object.geometry)) {
    KORVANE_TRY_ASSIGN(LineString made, make_line_string(builder, line->line, attributes));
    out.push_back(std::move(made));
  } else {
    const auto& band = std::get<core::BandGeometry>(object.geometry);
    KORVANE_TRY_ASSIGN(LineString left, make_line_string(builder, band.left, attributes));
    out.push_back(std::move(left));
    KORVANE_TRY_ASSIGN(LineString right, make_line_string(builder, band.right, attributes));
    out.push_back(std::move(right));
  }
  return out;
}

void add_crosswalk_lanelet(Lanelet2Builder& builder, const core::MapObject& object,
                           const LineString& left, const LineString& right) {
  const Lanelet lanelet = Lanelet::create(builder.take_id(), left, right,
                                          {{"type", "lanelet"},
                                           {"subtype", "crosswalk"},
                                           {"location", "urban"},
                                           {"one_way", "no"},
                                           {"participant:pedestrian", "yes"}});
  builder.add(lanelet);
  builder.crosswalk_lanelets.insert_or_assign(object.id, lanelet.id());
}

// Where one end of a crosswalk lands on a sidewalk: the sidewalk's kerb and outer points under
// each band edge and under the band's middle line, where its pieces meet, the point on its
// centre line there, and the walkway lanelets' tags.
struct LandingPoints {
  static constexpr std::size_t kMiddle = 2;  // after the two edges
  std::array<PrimitiveId, 3> kerb{};
  std::array<PrimitiveId, 3> outer{};
  std::array<core::Point3, 3> kerb_at;
  std::array<core::Point3, 3> outer_at;
  PrimitiveId centre = 0;
  bool at_edge_start = false;
  lanelet2::AttributeMap attributes;
};

support::Result<std::optional<LandingPoints>, Lanelet2Error> landing_points(
    Lanelet2Builder& builder, const CrosswalkLanding& landing) {
  LandingPoints out;
  out.at_edge_start = landing.at_edge_start;
  for (std::size_t k = 0; k < 3; ++k) {
    const bool middle = k == LandingPoints::kMiddle;
    const core::Lane* lane = builder.map.lanes.get(middle ? landing.middle_lane : landing.lanes[k]);
    if (lane == nullptr) return std::optional<LandingPoints>();
    auto attributes = lane_lanelet_attributes(*lane, builder.map.roads.get(lane->road));
    if (!attributes) return std::optional<LandingPoints>();
    const LanePolylines& lines = builder.walkway_cuts.polylines.at(lane->id);
    KORVANE_TRY_ASSIGN(const LineString left_edge, lane_bound(builder, *lane, lane->left_edge));
    KORVANE_TRY_ASSIGN(const LineString right_edge, lane_bound(builder, *lane, lane->right_edge));
    const SidewalkCut& cut = middle ? landing.middle : landing.cuts[k];
    KORVANE_TRY_ASSIGN(const PrimitiveId left,
                       cut_point(builder, builder.way(left_edge.id()), lines.left, cut.left));
    KORVANE_TRY_ASSIGN(const PrimitiveId right,
                       cut_point(builder, builder.way(right_edge.id()), lines.right, cut.right));
    const bool kerb_left = middle ? landing.middle_kerb_left : landing.kerb_left[k];
    out.kerb[k] = kerb_left ? left : right;
    out.outer[k] = kerb_left ? right : left;
    out.kerb_at[k] = kerb_left ? cut.left.point : cut.right.point;
    out.outer_at[k] = kerb_left ? cut.right.point : cut.left.point;
    if (middle) {
      out.attributes = std::move(*attributes);
      // Where the pieces' centre lines meet.
      KORVANE_TRY_ASSIGN(out.centre, shared_point(builder, cut.centre.sample
                                                              ? lines.centre.points[*cut.centre.sample]
                                                              : cut.centre.point));
    }
  }
  return std::optional<LandingPoints>(std::move(out));
}

// The walkways joining a crosswalk's end to the sidewalk it lands on: one over each half of
// the sidewalk beside the band, from the crosswalk's cap, the point on the sidewalk's centre
// line where its pieces meet, to their cap there (their kerb and outer points). The one over
// the half towards edge k has as one bound the line from that point to the kerb point and as
// the other the line from it to edge k's kerb point, out along that edge's line to the
// sidewalk's outer edge and back along it to the outer point. The two are each other's mirror
// image, so that whichever way Lanelet2 reads them, a walker who comes to the cut either way
// can step onto the crosswalk, and one who comes off it can walk the sidewalk either way.
void add_joins(Lanelet2Builder& builder, const core::MapObject& object,
               const LandingPoints& landing) {
  constexpr std::size_t m = LandingPoints::kMiddle;
  const lanelet2::AttributeMap tags{{"type", "virtual"}};
  for (std::size_t k = 0; k < 2; ++k) {
    if (landing.kerb[k] == landing.kerb[m] || landing.outer[k] == landing.outer[m]) continue;
    // Looking from the kerb across the sidewalk, edge k's side: the bound round that side is
    // the right one when edge k lies to the left.
    const core::Point3 across = landing.outer_at[m] - landing.kerb_at[m];
    const core::Point3 along = landing.kerb_at[k] - landing.kerb_at[m];
    const double side = across.x * along.y - across.y * along.x;
    if (side == 0 || !std::isfinite(side)) continue;
    LineString inner = make_way(builder, {landing.centre, landing.kerb[m]}, tags);
    LineString round = make_way(
        builder, {landing.centre, landing.kerb[k], landing.outer[k], landing.outer[m]}, tags);
    const PrimitiveId id = builder.take_id();
    const Lanelet join = side > 0
                             ? Lanelet::create(id, std::move(inner), std::move(round),
                                               landing.attributes)
                             : Lanelet::create(id, std::move(round), std::move(inner),
                                               landing.attributes);
    builder.add(join);
    builder.crosswalk_joins[object.id].push_back(join);
  }
}

// A band crosswalk's lanelet, bounded by its edges. Where it lands on a sidewalk its cap there
// is the one point where the sidewalk's pieces meet on its centre line: each bound runs from
// that point to its edge's kerb point and along the edge's line across the road. Lanelet2
// follows a lanelet only into one that starts where it ends, left point on left point, so a
// cap of one point joins every walkway that ends on it, whichever way each runs.
support::Result<void, Lanelet2Error> add_crosswalk(Lanelet2Builder& builder,
                                                   const core::MapObject& object,
                                                   const std::vector<LineString>& edges) {
  const auto landings = builder.walkway_cuts.by_crosswalk.find(object.id);
  const lanelet2::OsmWay* edge_ways[2] = {builder.way(edges[0].id()), builder.way(edges[1].id())};
  if (landings == builder.walkway_cuts.by_crosswalk.end() || edge_ways[0] == nullptr ||
      edge_ways[1] == nullptr || edge_ways[0]->node_refs.empty() ||
      edge_ways[1]->node_refs.empty()) {
    add_crosswalk_lanelet(builder, object, edges[0], edges[1]);
    return {};
  }
  std::vector<LandingPoints> landed;
  for (const CrosswalkLanding& landing : landings->second) {
    KORVANE_TRY_ASSIGN(std::optional<LandingPoints> points, landing_points(builder, landing));
    if (points) landed.push_back(std::move(*points));
  }
  std::array<std::vector<PrimitiveId>, 2> bounds;
  for (std::size_t k = 0; k < 2; ++k) {
    std::vector<PrimitiveId> from{edge_ways[k]->node_refs.front()};
    std::vector<PrimitiveId> to{edge_ways[k]->node_refs.back()};
    for (const LandingPoints& landing : landed) {
      if (landing.at_edge_start) {
        from = {landing.centre, landing.kerb[k]};
      } else {
        to = {landing.kerb[k], landing.centre};
      }
    }
    bounds[k] = std::move(from);
    bounds[k].insert(bounds[k].end(), to.begin(), to.end());
    bounds[k].erase(std::unique(bounds[k].begin(), bounds[k].end()), bounds[k].end());
  }
  if (landed.empty() || bounds[0].size() < 2 || bounds[1].size() < 2) {
    add_crosswalk_lanelet(builder, object, edges[0], edges[1]);
    return {};
  }
  const lanelet2::AttributeMap tags{{"type", "virtual"}};
  LineString left = make_way(builder, std::move(bounds[0]), tags);
  LineString right = make_way(builder, std::move(bounds[1]), tags);
  add_crosswalk_lanelet(builder, object, left, right);
  builder.crosswalk_bounds.insert_or_assign(object.id, std::vector<LineString>{left, right});
  for (const LandingPoints& landing : landed) add_joins(builder, object, landing);
  return {};
}

support::Result<void, Lanelet2Error> add_bulbs(Lanelet2Builder& builder,
                                               const core::MapObject& object,
                                               const core::LightHead& head,
                                               const LineString& light) {
  std::vector<PrimitiveId> points;
  points.reserve(head.bulbs.size());
  for (const core::LightBulb& bulb : head.bulbs) {
    KORVANE_TRY_ASSIGN(const LaneletPoint point, bulb_point(builder, bulb));
    points.push_back(point.id());
  }
  const LineString bulbs = make_way(
      builder, std::move(points),
      {{"type", "light_bulbs"}, {"traffic_light_id", std::to_string(light.id())}});
  builder.bulbs_by_light.insert_or_assign(object.id, bulbs);
  return {};
}

}  // namespace

lanelet2::AttributeMap object_attributes(const core::ObjectKind& kind) {
  if (const auto* light = std::get_if<core::TrafficLightObject>(&kind)) {
    lanelet2::AttributeMap out{{"type", "traffic_light"}, {"subtype", "red_yellow_green"}};
    if (light->head.height) out.emplace("height", height_text(*light->head.height));
    return out;
  }
  if (const auto* sign = std::get_if<core::TrafficSignObject>(&kind)) {
    return {{"type", "traffic_sign"}, {"subtype", sign->code}};
  }
  if (std::holds_alternative<core::StopLineObject>(kind)) return {{"type", "stop_line"}};
  if (std::holds_alternative<core::CrosswalkObject>(kind)) return {{"type", "pedestrian_marking"}};
  const auto& barrier = std::get<core::BarrierObject>(kind);
  return {{"type", "road_border"}, {"subtype", barrier.kind}, {"height", height_text(barrier.height)}};
}

support::Result<LaneletPoint, Lanelet2Error> bulb_point(Lanelet2Builder& builder,
                                                        const core::LightBulb& bulb) {
  AttributePairs extra{{"color", std::string(core::kLampColors.word(bulb.color))}};
  if (bulb.arrow) extra.emplace_back("arrow", std::string(core::kArrows.word(*bulb.arrow)));
  return make_lanelet2_point(builder, bulb.position, extra);
}

support::Result<void, Lanelet2Error> build_road_furniture(Lanelet2Builder& builder) {
  for (const core::MapObject& object : builder.map.objects) {
    KORVANE_TRY(builder.stop_if_asked());
    KORVANE_TRY_ASSIGN(std::vector<LineString> lines, object_line_strings(builder, object));
    if (std::holds_alternative<core::CrosswalkObject>(object.kind) && lines.size() == 2) {
      KORVANE_TRY(add_crosswalk(builder, object, lines));
    }
    if (const auto* light = std::get_if<core::TrafficLightObject>(&object.kind);
        light && !light->head.bulbs.empty()) {
      KORVANE_TRY(add_bulbs(builder, object, light->head, lines.front()));
    }
    builder.line_strings_by_object.insert_or_assign(object.id, std::move(lines));
  }
  return {};
}

}  // namespace korvane::lanelet2_export
