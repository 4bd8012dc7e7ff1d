// Small descriptions built in code for the description tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/description/map_description.hpp"

namespace korvane::core::testing {

inline LaneSpec lane(Direction direction, std::optional<Side> side = std::nullopt,
                     LaneType type = LaneType::Driving) {
  LaneSpec spec;
  spec.width = WidthProfile{{WidthKnot{0, 3.5}}, Taper::Linear};
  spec.direction = direction;
  spec.side = side;
  spec.lane_type = type;
  return spec;
}

inline LaneSpec forward(std::optional<Side> side = std::nullopt) {
  return lane(Direction::Forward, side);
}
inline LaneSpec backward(std::optional<Side> side = std::nullopt) {
  return lane(Direction::Backward, side);
}

// A straight road along +x from x0, `length` metres long.
inline RoadSpec straight(std::vector<LaneSpec> lanes, std::optional<std::string> name = {},
                         double length = 80, double x0 = 0) {
  RoadSpec spec =
      road_cross_sections(Curve{Line3{Point3{x0, 0, 0}, Point3{x0 + length, 0, 0}}},
                          std::move(lanes));
  spec.name = std::move(name);
  return spec;
}

inline MapDescription empty_description() { return new_map_description(MapMetadata{}); }

// Adds a road that must be accepted.
inline RoadId add(MapDescription& description, RoadSpec spec) {
  auto id = description.add_road(std::move(spec));
  KORVANE_ASSERT(id.ok(), "fixture road accepted");
  return *id;
}

}  // namespace korvane::core::testing
