// Roads by points and joined roads for the fitting and joint tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/description/description_fixture.hpp"
#include "core/description/map_description.hpp"

namespace korvane::core::testing {

inline LaneSpec lane_of_width(Direction direction, double width,
                              std::optional<Side> side = std::nullopt) {
  LaneSpec spec = lane(direction, side);
  spec.width = WidthProfile::constant(width);
  return spec;
}

// One lane each way of `width` metres (the backward lane on the left under right-hand traffic).
inline std::vector<LaneSpec> two_way(double width = 3.5) {
  return {lane_of_width(Direction::Forward, width), lane_of_width(Direction::Backward, width)};
}

inline Curve plan_polyline(const std::vector<Point3>& points) { return Curve{Polyline3{points}}; }

inline RoadSpec named_road(Curve line, std::vector<LaneSpec> lanes, std::string name) {
  RoadSpec spec = road_cross_sections(std::move(line), std::move(lanes));
  spec.name = std::move(name);
  return spec;
}

inline const RoadSpec& spec_of(const MapDescription& description, const RoadId& road) {
  return description.roads[description.road_index.at(road)].spec;
}

inline const std::vector<Curve>& pieces_of(const Curve& curve) {
  return std::get<CompositeCurve>(curve.shape).pieces;
}

}  // namespace korvane::core::testing
