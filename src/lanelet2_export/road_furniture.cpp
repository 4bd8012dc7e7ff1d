#include "lanelet2_export/road_furniture.hpp"

#include <string>
#include <variant>
#include <vector>

#include "core/keywords/object_words.hpp"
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
                           const std::vector<LineString>& edges) {
  const Lanelet lanelet = Lanelet::create(builder.take_id(), edges[0], edges[1],
                                          {{"type", "lanelet"},
                                           {"subtype", "crosswalk"},
                                           {"location", "urban"},
                                           {"one_way", "no"},
                                           {"participant:pedestrian", "yes"}});
  builder.add(lanelet);
  builder.crosswalk_lanelets.insert_or_assign(object.id, lanelet.id());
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
      add_crosswalk_lanelet(builder, object, lines);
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
