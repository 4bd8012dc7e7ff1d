// Traffic rules as described: lanes named by LaneRef, resolved by the build.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "core/description/lane_ref.hpp"
#include "core/ids/id.hpp"

namespace korvane::core {

// Refers to its stop line and lights by identifier and to its lanes by reference, so it owns none
// of them. The stop line may be absent.
struct TrafficLightRuleSpec {
  std::optional<ObjectId> stop_line;
  std::vector<ObjectId> lights;
  std::vector<LaneRef> lanes;

  friend bool operator==(const TrafficLightRuleSpec&, const TrafficLightRuleSpec&) = default;
};

// Keeps the two groups of lanes in separate lists, so a lane's role is told only by the list it is
// in.
struct RightOfWayRuleSpec {
  std::optional<ObjectId> stop_line;
  std::vector<LaneRef> right_of_way;
  std::vector<LaneRef> yielding;

  friend bool operator==(const RightOfWayRuleSpec&, const RightOfWayRuleSpec&) = default;
};

// One limit covers the whole list of lanes.
struct SpeedLimitRuleSpec {
  std::vector<LaneRef> lanes;
  double limit = 0;  // metres per second

  friend bool operator==(const SpeedLimitRuleSpec&, const SpeedLimitRuleSpec&) = default;
};

using RuleSpec = std::variant<TrafficLightRuleSpec, RightOfWayRuleSpec, SpeedLimitRuleSpec>;

}  // namespace korvane::core
