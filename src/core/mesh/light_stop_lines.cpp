/*
 * Walks the rules lazily: the groups of one matching rule are handed out one by one, and only then
 * is the next rule naming the light looked up.
 */
#include "core/mesh/light_stop_lines.hpp"

#include <algorithm>

namespace korvane::core {

std::optional<LaneGroup> FurnitureIter::next() {
  for (;;) {
    while (group_ < groups_.size()) {
      // group_ moves on first, so a group that has been moved from is not visited again.
      LaneGroup& group = groups_[group_++];
      if (group.object && !group.lanes.empty()) return std::move(group);
    }
    if (rule_ >= map_->rules.size()) return std::nullopt;
    const auto* rule = std::get_if<TrafficLightRule>(&map_->rules[rule_++]);
    if (!rule || std::find(rule->lights.begin(), rule->lights.end(), light_) == rule->lights.end()) {
      continue;
    }
    groups_ = group_lanes_by_object(*map_, rule->stop_lines, rule->lanes);
    group_ = 0;
  }
}

}  // namespace korvane::core
