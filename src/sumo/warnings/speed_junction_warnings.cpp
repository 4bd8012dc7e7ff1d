/*
 * Finds where speed-limit rules and connector paths say more than SUMO can carry, and words the
 * loss as sentences. Both functions read the map alone, not a built network, and part connector
 * lanes from written ones with the same two tests, junction_lane and written_lane_type. One sorts
 * the lanes that speed-limit rules name into three groups, with a sentence for each group that
 * calls for one; the other walks the lane connections depth first and counts the ways between
 * pairs of lanes.
 */
#include "sumo/warnings/speed_junction_warnings.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <variant>

#include "sumo/connection_registry.hpp"
#include "sumo/warnings/warning_text.hpp"
#include "sumo/written_lanes.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

using support::counted;
using support::format;
using support::of_count;

}  // namespace

std::vector<std::string> speed_limit_warnings(const core::Map& map) {
  std::set<core::LaneId> connectors;
  std::set<core::LaneId> unwritten;
  std::map<core::LaneId, std::set<double>> limits;
  for (const core::Rule& rule : map.rules) {
    const auto* speed = std::get_if<core::SpeedLimitRule>(&rule);
    if (!speed) continue;
    for (const core::LaneId& id : speed->lanes) {
      const core::Lane* lane = map.lanes.get(id);
      if (!lane) continue;
      // Tested before the lane type, so a connector lane of a type SUMO has no lane for is told
      // once, as a connector lane.
      if (junction_lane(map, id)) {
        connectors.insert(id);
      } else if (!written_lane_type(lane->lane_type)) {
        unwritten.insert(id);
      } else {
        // The set folds equal limits: rules giving a lane 50 and 50 leave one value and no
        // disagreement, 50 and 30 leave two.
        limits[id].insert(speed->limit.value);
      }
    }
  }
  std::vector<std::string> out;
  if (!connectors.empty()) {
    out.push_back(format(
        "the connector roads are not written as edges, so a speed-limit rule on the {} it "
        "names is not written: netconvert sets the speed of the internal lane it builds for "
        "each movement: {}",
        counted(connectors.size(), "connector lane", "connector lanes"),
        joined_list(connectors)));
  }
  if (!unwritten.empty()) {
    out.push_back(format("a speed-limit rule on the {} SUMO has no lane for is dropped with {}: {}",
                         counted(unwritten.size(), "lane", "lanes"),
                         of_count(unwritten.size(), "it", "them"), joined_list(unwritten)));
  }
  std::vector<core::LaneId> disagreeing;
  for (const auto& [lane, values] : limits) {
    if (values.size() > 1) disagreeing.push_back(lane);
  }
  if (!disagreeing.empty()) {
    out.push_back(format("a SUMO lane has one speed, so where speed-limit rules disagree about a "
                         "lane the lowest of them is written and the others are dropped: {}",
                         joined_list(disagreeing)));
  }
  return out;
}

std::vector<std::string> junction_way_warnings(const core::Map& map) {
  std::unordered_map<core::LaneId, std::vector<core::LaneId>> successors;
  for (const core::LaneConnection& connection : map.connections) {
    successors[connection.from.lane].push_back(connection.to.lane);
  }
  struct Entry {
    core::LaneId lane;
    std::vector<core::LaneId> path;  // the connector lanes passed since the start
  };
  std::vector<std::string> items;
  std::vector<Entry> stack;
  for (const core::Lane& start : map.lanes) {
    if (junction_lane(map, start.id) || !written_lane_type(start.lane_type)) continue;
    std::map<core::LaneId, std::size_t> ways;
    stack.assign(1, Entry{start.id, {}});
    while (!stack.empty()) {
      Entry entry = std::move(stack.back());
      stack.pop_back();
      const auto next = successors.find(entry.lane);
      if (next == successors.end()) continue;
      for (const core::LaneId& target : next->second) {
        const core::Lane* lane = map.lanes.get(target);
        if (!lane) continue;
        if (junction_lane(map, target)) {
          // Looks at this path alone, not at lanes met on other paths: over A > c1 > c3 > B and A
          // > c2 > c3 > B, c3 is entered twice and B counts 2 ways, where one visited set for the
          // whole search would count 1. It also ends loops among connector lanes.
          if (std::find(entry.path.begin(), entry.path.end(), target) != entry.path.end()) continue;
          std::vector<core::LaneId> path = entry.path;
          path.push_back(target);
          stack.push_back(Entry{target, std::move(path)});
        } else if (written_lane_type(lane->lane_type) && !entry.path.empty()) {
          // A written lane ends the way and is not pushed, so the search stays within the
          // connector lanes. The path must hold one of them: a direct link from lane to lane
          // crosses no junction.
          ++ways[target];
        }
      }
    }
    for (const auto& [end, count] : ways) {
      if (count >= 2) items.push_back(format("{} > {}", start.id, end));
    }
  }
  if (items.empty()) return {};
  return {format("a SUMO connection has one shape, but the IR draws more than one way across a "
                 "junction between some pairs of lanes; each is written as one connection along "
                 "the first of its ways, and the rest are not drawn: {}",
                 joined_list(items))};
}

}  // namespace korvane::sumo
