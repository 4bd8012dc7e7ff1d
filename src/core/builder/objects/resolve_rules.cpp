// The rule stage: every described rule resolved onto the built lanes, in description order.
#include <utility>
#include <variant>

#include "core/builder/objects/rule_lanes.hpp"
#include "core/builder/stages.hpp"
#include "core/geometry/overload.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

// Every lambda names EditResult<Rule> as its return type because std::visit needs one common type
// for all alternatives. Inside each, the first lane reference that does not resolve ends the rule
// with collect_rule_lanes' error, so no rule is made with part of its lanes.
EditResult<Rule> resolve_rule(const Map& map, const RuleSpec& spec) {
  return std::visit(
      Overload{
          [&](const TrafficLightRuleSpec& light) -> EditResult<Rule> {
            KORVANE_TRY_ASSIGN(auto lanes, collect_rule_lanes(map, light.lanes));
            std::vector<ObjectId> stop_lines;
            // The description has at most one stop line here while the rule holds a list, so an
            // absent one becomes an empty list.
            if (light.stop_line) stop_lines.push_back(*light.stop_line);
            return Rule{TrafficLightRule{light.lights, std::move(stop_lines),
                                         std::move(lanes)}};
          },
          [&](const RightOfWayRuleSpec& priority) -> EditResult<Rule> {
            KORVANE_TRY_ASSIGN(auto right, collect_rule_lanes(map, priority.right_of_way));
            // Resolved after the right-of-way lanes, so when both lists name a missing lane the
            // error is about the right-of-way one.
            KORVANE_TRY_ASSIGN(auto yielding, collect_rule_lanes(map, priority.yielding));
            return Rule{RightOfWayRule{std::move(right), std::move(yielding),
                                       priority.stop_line}};
          },
          [&](const SpeedLimitRuleSpec& limit) -> EditResult<Rule> {
            KORVANE_TRY_ASSIGN(auto lanes, collect_rule_lanes(map, limit.lanes));
            return Rule{SpeedLimitRule{SpeedLimit{limit.limit}, std::move(lanes)}};
          },
      },
      spec);
}

}  // namespace

BuildResult<void> resolve_rules(MapBuilder& builder) {
  const auto& rules = builder.description->rules;
  // The count already on the map is added because reserve takes a total, not an increment: 4 rules
  // present and 3 described ask for 7.
  builder.map.rules.reserve(builder.map.rules.size() + rules.size());
  for (const RuleSpec& spec : rules) {
    // Asked before each rule, so a stop takes effect between rules; those already appended stay in
    // the map.
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY_ASSIGN(auto rule, resolve_rule(builder.map, spec));
    builder.map.rules.push_back(std::move(rule));
  }
  return {};
}

}  // namespace korvane::core
