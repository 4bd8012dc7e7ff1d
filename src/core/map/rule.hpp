// Traffic rules of the built map. A rule has no identifier: its position in the map's
// rule list is its reference.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

struct TrafficLightRule {
  std::vector<ObjectId> lights;
  std::vector<ObjectId> stop_lines;
  std::vector<LaneId> lanes;  // the lanes the lights control

  friend bool operator==(const TrafficLightRule&, const TrafficLightRule&) = default;
};

struct RightOfWayRule {
  std::vector<LaneId> right_of_way;
  std::vector<LaneId> yielding;
  std::optional<ObjectId> stop_line;

  friend bool operator==(const RightOfWayRule&, const RightOfWayRule&) = default;
};

struct SpeedLimitRule {
  SpeedLimit limit;
  std::vector<LaneId> lanes;

  friend bool operator==(const SpeedLimitRule&, const SpeedLimitRule&) = default;
};

using Rule = std::variant<TrafficLightRule, RightOfWayRule, SpeedLimitRule>;

}  // namespace korvane::core
