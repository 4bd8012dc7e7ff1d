// Small descriptions built in code for the build tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/builder/build_map.hpp"
#include "core/builder/stages.hpp"
#include "core/description/map_description.hpp"
#include "support/fault.hpp"

namespace korvane::core::testing {

inline LaneSpec lane_spec(Direction direction, std::optional<Side> side = std::nullopt,
                          double width = 3.5, LaneType type = LaneType::Driving) {
  LaneSpec spec;
  spec.width = WidthProfile::constant(width);
  spec.direction = direction;
  spec.side = side;
  spec.lane_type = type;
  return spec;
}

// A straight level road from (x0, y0) along +x, `length` metres long.
inline RoadSpec straight_road(std::vector<LaneSpec> lanes, std::string name, double length = 100,
                              double x0 = 0, double y0 = 0) {
  RoadSpec spec = road_cross_sections(
      Curve{Line3{Point3{x0, y0, 0}, Point3{x0 + length, y0, 0}}}, std::move(lanes));
  spec.name = std::move(name);
  return spec;
}

// One 3.5 m lane each way.
inline std::vector<LaneSpec> two_way() {
  return {lane_spec(Direction::Forward, Side::Right), lane_spec(Direction::Backward, Side::Left)};
}

inline RoadId add_road(MapDescription& description, RoadSpec spec) {
  auto id = description.add_road(std::move(spec));
  KORVANE_ASSERT(id.ok(), "fixture road accepted");
  return *id;
}

inline Map build_ok(const MapDescription& description) {
  auto built = build_map(description);
  KORVANE_ASSERT(built.ok(), "fixture description builds");
  return std::move(built).value();
}

// A builder over the description, with every road's frames sampled.
inline MapBuilder builder_with_frames(MapDescription description);

inline const std::vector<Point3>& points_of(const Curve& curve) {
  return std::get<Polyline3>(curve.shape).points;
}

inline MapBuilder builder_with_frames(MapDescription description) {
  Map map(description.metadata);
  MapBuilder builder{std::move(description), std::move(map), {}, {}};
  auto sampled = build_road_frames(builder);
  KORVANE_ASSERT(sampled.ok(), "fixture roads sample");
  return builder;
}

// A road whose cross sections start at the given stations, each with the given lanes.
inline RoadSpec sectioned_road(std::vector<SectionSpec> sections, std::string name,
                               double length = 100) {
  RoadSpec spec = straight_road(sections.front().lanes, std::move(name), length);
  spec.cross_sections = std::move(sections);
  return spec;
}

}  // namespace korvane::core::testing
