#include "sumo/inner_roads.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/geometry/convex_hull.hpp"
#include "core/geometry/rings.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

bool stands_for_junction(const SumoNode& node) {
  return node.junction.has_value() || !node.joined_junctions.empty();
}

// Whether two nodes stand for one junction: one node, or two of its places (junction_parts.hpp).
bool one_junction(const SumoNode& a, const SumoNode& b) {
  const auto holds = [](const SumoNode& node, const core::JunctionId& junction) {
    return node.junction == junction ||
           std::find(node.joined_junctions.begin(), node.joined_junctions.end(), junction) !=
               node.joined_junctions.end();
  };
  if (a.junction && holds(b, *a.junction)) return true;
  for (const core::JunctionId& junction : a.joined_junctions) {
    if (holds(b, junction)) return true;
  }
  return false;
}

// Whether the middle of one of the edge's lanes lies inside the ring; for an edge that starts
// and ends at the ring's node, inside its convex hull: a piece across a junction's middle
// between two of its connecting roads, however short, whose own mouths notch the outline
// about its middle.
bool lane_inside(const SumoEdge& edge, const std::vector<core::Point3>& ring) {
  std::vector<core::PlanPoint> hull;
  if (edge.from == edge.to) {
    for (const core::Point3& p : ring) hull.push_back({p.x, p.y});
    hull = core::convex_hull(std::move(hull));
  }
  for (const SumoLane& lane : edge.lanes) {
    if (lane.shape.points.size() < 2) continue;
    const StationTable table = station_table(lane.shape);
    const core::Point3 middle = point_at_station(table, table.length() / 2);
    const core::PlanPoint at{middle.x, middle.y};
    if (core::point_in_ring(at, ring) || (hull.size() >= 3 && core::point_in_ring(at, hull))) {
      return true;
    }
  }
  return false;
}

// The edges at each node, by node id.
using NodeEdges = std::unordered_map<std::string, std::vector<std::size_t>>;

// Whether `from` is the junction's node `node`, or another node of its junction, or leads to one
// over nodes that stand for no junction, along edges other than those of edge `own`'s road
// section (its other direction runs between the same nodes).
bool reaches(const SumoNetwork& network, const NodeEdges& at, std::size_t own,
             const std::string& from, const std::string& node) {
  std::unordered_set<std::string> seen{from};
  std::deque<const std::string*> open{&from};
  while (!open.empty()) {
    const std::string& here = *open.front();
    open.pop_front();
    const SumoNode& there = network.nodes.at(here);
    if (here == node || one_junction(there, network.nodes.at(node))) return true;
    if (stands_for_junction(there)) continue;
    const auto found = at.find(here);
    if (found == at.end()) continue;
    for (const std::size_t e : found->second) {
      const SumoEdge& edge = network.edges[e];
      if (edge.road == network.edges[own].road && edge.section == network.edges[own].section) {
        continue;
      }
      for (const std::string* next : {&edge.from, &edge.to}) {
        if (seen.insert(*next).second) open.push_back(next);
      }
    }
  }
  return false;
}

}  // namespace

std::map<core::RoadId, std::string> roads_inside_junctions(const SumoNetwork& network) {
  NodeEdges at;
  for (std::size_t e = 0; e < network.edges.size(); ++e) {
    at[network.edges[e].from].push_back(e);
    if (network.edges[e].to != network.edges[e].from) at[network.edges[e].to].push_back(e);
  }
  std::map<core::RoadId, std::string> out;
  for (std::size_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    if (out.contains(edge.road)) continue;
    for (const bool at_start : {true, false}) {
      const std::string& node_id = at_start ? edge.from : edge.to;
      const SumoNode& node = network.nodes.at(node_id);
      if (!stands_for_junction(node) || node.shape.points.size() < 3) continue;
      if (!lane_inside(edge, node.shape.points)) continue;
      if (reaches(network, at, e, at_start ? edge.to : edge.from, node_id)) {
        out.emplace(edge.road, node_id);
        break;
      }
    }
  }
  return out;
}

}  // namespace korvane::sumo
