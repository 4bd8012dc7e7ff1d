// The rule stage: every described rule resolved onto the built lanes, in description order.
#include <utility>
#include <variant>

#include "core/builder/objects/rule_lanes.hpp"
#include "core/builder/stages.hpp"
#include "core/geometry/overload.hpp"

namespace korvane::core {

namespace {

EditResult<Rule> resolve_rule(const Map& map, const RuleSpec& spec) {
  return std::visit(
      Overload{
          [&](const TrafficLightRuleSpec& light) -> EditResult<Rule> {
            auto lanes = collect_rule_lanes(map, light.lanes);
            if (!lanes) return support::fail(std::move(lanes).error());
            std::vector<ObjectId> stop_lines;
            if (light.stop_line) stop_lines.push_back(*light.stop_line);
            return Rule{TrafficLightRule{light.lights, std::move(stop_lines),
                                         std::move(lanes).value()}};
          },
          [&](const RightOfWayRuleSpec& priority) -> EditResult<Rule> {
            auto right = collect_rule_lanes(map, priority.right_of_way);
            if (!right) return support::fail(std::move(right).error());
            auto yielding = collect_rule_lanes(map, priority.yielding);
            if (!yielding) return support::fail(std::move(yielding).error());
            return Rule{RightOfWayRule{std::move(right).value(), std::move(yielding).value(),
                                       priority.stop_line}};
          },
          [&](const SpeedLimitRuleSpec& limit) -> EditResult<Rule> {
            auto lanes = collect_rule_lanes(map, limit.lanes);
            if (!lanes) return support::fail(std::move(lanes).error());
            return Rule{SpeedLimitRule{SpeedLimit{limit.limit}, std::move(lanes).value()}};
          },
      },
      spec);
}

}  // namespace

EditResult<void> resolve_rules(MapBuilder& builder) {
  for (const RuleSpec& spec : builder.description.rules) {
    auto rule = resolve_rule(builder.map, spec);
    if (!rule) return support::fail(std::move(rule).error());
    builder.map.rules.push_back(std::move(rule).value());
  }
  return {};
}

}  // namespace korvane::core
