/*
 * Finds the lanes that lead from a node back to it by a depth-first walk over lane connections.
 * lane_links first turns the network's connections into tables for both directions, which can
 * serve many calls. Each returning_ways call starts a fresh Walk, whose record of visited lanes
 * and list of lines are shared by the whole recursion.
 */
#include "sumo/returning_ways.hpp"

#include <string>
#include <utility>

#include "sumo/node_mouths.hpp"

namespace korvane::sumo {

namespace {

struct Walk {
  const SumoNetwork& network;
  const LaneLinks& links;
  std::string_view node;
  core::Point3 at;
  bool onward = true;
  std::map<LaneRef, bool> done;  // whether a way from the lane comes back; false while walked
  std::vector<std::vector<core::PlanPoint>> ways;

  // Whether a way from the lane comes back to the node; the lanes of those that do are kept.
  bool follow(LaneRef lane, std::size_t steps) {
    if (steps > kReturnSteps) return false;
    // Entered as false before going on, so a loop of lanes that meets this one again ends instead
    // of recursing.
    const auto [known, first] = done.try_emplace(lane, false);
    if (!first) return known->second;
    const SumoEdge& edge = network.edges[lane.edge];
    const core::Polyline3& line = edge.lanes[lane.lane].shape;
    if (line.points.empty()) return false;
    const core::Point3& far = onward ? line.points.back() : line.points.front();
    if (core::plan_distance(far, at) > kFarthestEnd) return false;
    const std::string& next_node = onward ? edge.to : edge.from;
    bool back = next_node == node;
    if (!back) {
      const auto found = network.nodes.find(next_node);
      if (found == network.nodes.end() || found->second.junction) return false;
      const auto& table = onward ? links.next : links.previous;
      const auto way_on = table.find(lane);
      if (way_on == table.end()) return false;
      // follow stands before `||` so that every branch is walked even after one came back; the
      // other way round, later branches' lines would be lost.
      for (const LaneRef& n : way_on->second) back = follow(n, steps + 1) || back;
    }
    known->second = back;  // map iterators outlive the insertions made while walking
    if (back) {
      std::vector<core::PlanPoint> points;
      points.reserve(line.points.size());
      for (const core::Point3& p : line.points) points.push_back(plan(p));
      // Added after the lanes beyond it, so the lane asked for comes last.
      ways.push_back(std::move(points));
    }
    return back;
  }
};

}  // namespace

LaneLinks lane_links(const SumoNetwork& network) {
  LaneLinks out;
  for (const auto& [key, sources] : network.connections) {
    const LaneRef from{key.from_edge, key.from_lane}, to{key.to_edge, key.to_lane};
    out.next[from].push_back(to);
    out.previous[to].push_back(from);
  }
  return out;
}

std::vector<std::vector<core::PlanPoint>> returning_ways(const SumoNetwork& network,
                                                         const LaneLinks& links, LaneRef lane,
                                                         std::string_view node, bool onward) {
  const auto found = network.nodes.find(node);
  if (found == network.nodes.end()) return {};
  Walk walk{network, links, node, found->second.position, onward, {}, {}};
  walk.follow(lane, 1);
  // A member is not moved from on return by itself; without std::move the lines would be copied.
  return std::move(walk.ways);
}

}  // namespace korvane::sumo
