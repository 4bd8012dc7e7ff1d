#include "sumo/joined_nodes.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "sumo/class_neighbours.hpp"
#include "sumo/folded_roads.hpp"
#include "sumo/nodes.hpp"
#include "sumo/short_sections.hpp"
#include "support/disjoint_sets.hpp"
#include "support/fault.hpp"

namespace korvane::sumo {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The nodes by their position in the id order, in classes that are joined; each class knows
// whether it holds a junction's node.
class NodeClasses {
 public:
  explicit NodeClasses(const SumoNetwork& network) : sets_(network.nodes.size()) {
    for (const auto& [id, node] : network.nodes) {
      ids_.push_back(&id);
      junction_.push_back(node.junction.has_value());
    }
  }

  // The position of a node the network holds.
  std::size_t index(const std::string& id) const {
    std::size_t lo = 0, hi = ids_.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (*ids_[mid] < id) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    KORVANE_ASSERT(lo < ids_.size() && *ids_[lo] == id, "an edge ends at a node it registered");
    return lo;
  }

  std::size_t root(std::size_t i) { return sets_.root(i); }

  bool holds_junction(std::size_t i) { return junction_[root(i)]; }

  // Joins the classes of a and b; the root of the joined class.
  std::size_t join(std::size_t a, std::size_t b) {
    const bool junction = holds_junction(a) || holds_junction(b);
    const std::size_t root = sets_.join(a, b);
    junction_[root] = junction;
    return root;
  }

  std::size_t size() const { return ids_.size(); }
  const std::string& id(std::size_t i) const { return *ids_[i]; }

 private:
  std::vector<const std::string*> ids_;  // in ascending order, as the network holds them
  support::DisjointSets sets_;
  std::vector<bool> junction_;  // of each class, kept at its root
};

// The nodes at the two ends of each road whose ends meet, from its edges: a ring whose ends the
// map does not link. Ends closer than kShortestEdge are one place, where netconvert lays no
// edge between two nodes. The ends of a ramp that winds round to above its start meet in plan
// only: they stay two nodes, one above the other, as netconvert keeps them.
std::vector<std::pair<std::string, std::string>> meeting_ends(const SumoNetwork& network) {
  const core::Map& map = network.map;
  // Each such road's first and last written sections, which reach its ends
  // (short_sections.hpp), and its nodes at its start and at its end, as their edges found them.
  struct RoadEnds {
    std::uint64_t first = 0, last = 0;
    const std::string* start = nullptr;
    const std::string* end = nullptr;
  };
  std::unordered_map<core::RoadId, RoadEnds> ends;
  for (const core::Road& road : map.roads) {
    const core::Curve& line = road.reference_line;
    if (core::distance(core::Curve::start(line), core::Curve::end(line)) < kShortestEdge &&
        !road.sections.empty()) {
      const std::vector<std::uint64_t> written = written_sections(road);
      ends.emplace(road.id, RoadEnds{written.front(), written.back()});
    }
  }
  if (ends.empty()) return {};
  for (const SumoEdge& edge : network.edges) {
    const auto found = ends.find(edge.road);
    if (found == ends.end()) continue;
    const bool forward = edge.direction == core::Direction::Forward;
    RoadEnds& road = found->second;
    if (edge.section == road.first) road.start = forward ? &edge.from : &edge.to;
    if (edge.section == road.last) road.end = forward ? &edge.to : &edge.from;
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (const core::Road& road : map.roads) {
    const auto found = ends.find(road.id);
    if (found == ends.end() || !found->second.start || !found->second.end) continue;
    out.emplace_back(*found->second.start, *found->second.end);
  }
  return out;
}


// Which classes of nodes an edge runs between.
ClassNeighbours edge_neighbours(const SumoNetwork& network, NodeClasses& classes) {
  ClassNeighbours out;
  for (const SumoEdge& edge : network.edges) {
    out.add(classes.root(classes.index(edge.from)), classes.root(classes.index(edge.to)));
  }
  return out;
}

// Leads every edge, footway walk link and folded road to its class's node: the class's first
// junction node, else its first node, with what the class holds besides.
void lead_to_joined_nodes(SumoNetwork& network, NodeClasses& classes,
                          const std::vector<std::pair<std::string, std::string>>& folded_ends) {
  const std::size_t n = classes.size();
  std::vector<std::size_t> chosen(n, kNone);
  std::vector<std::size_t> members(n, 0);
  std::vector<bool> light(n, false), priority(n, false);
  std::vector<std::set<core::JunctionId>> junctions(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t r = classes.root(i);
    const SumoNode& node = network.nodes.at(classes.id(i));
    ++members[r];
    light[r] = light[r] || node.kind == SumoNode::Kind::TrafficLight;
    priority[r] = priority[r] || node.edge_priority;
    if (node.junction) junctions[r].insert(*node.junction);
    junctions[r].insert(node.joined_junctions.begin(), node.joined_junctions.end());
    if (chosen[r] == kNone ||
        (node.junction && !network.nodes.at(classes.id(chosen[r])).junction)) {
      chosen[r] = i;
    }
  }
  std::map<std::string, SumoNode, std::less<>> nodes;
  std::vector<std::string> node_of(n);
  for (std::size_t i = 0; i < n; ++i) node_of[i] = classes.id(chosen[classes.root(i)]);
  const auto merged = [&](std::size_t r) {
    SumoNode node = network.nodes.at(classes.id(chosen[r]));
    if (members[r] < 2) return node;
    if (node.kind == SumoNode::Kind::DeadEnd) node.kind = SumoNode::Kind::Plain;
    if (light[r]) node.kind = SumoNode::Kind::TrafficLight;
    node.edge_priority = priority[r];
    if (node.junction) junctions[r].erase(*node.junction);
    node.joined_junctions.assign(junctions[r].begin(), junctions[r].end());
    return node;
  };
  for (SumoEdge& edge : network.edges) {
    for (std::string* end : {&edge.from, &edge.to}) {
      const std::size_t i = classes.index(*end);
      *end = node_of[i];
      if (!nodes.contains(*end)) nodes.emplace(*end, merged(classes.root(i)));
    }
  }
  std::map<std::string, ConnectionSources, std::less<>> walk_sources;
  for (auto& [node, sources] : network.walk_sources) {
    ConnectionSources& entry = walk_sources[node_of[classes.index(node)]];
    entry.connections.merge(sources.connections);
    entry.via_lanes.merge(sources.via_lanes);
  }
  for (std::size_t k = 0; auto& [road, node] : network.folded_roads) {
    node = node_of[classes.index(folded_ends[k++].first)];
  }
  // Last: the classes name the nodes by the network's own keys.
  network.walk_sources = std::move(walk_sources);
  network.nodes = std::move(nodes);
}

}  // namespace

void join_nodes(SumoNetwork& network) {
  // Registered after every edge's, so that no node an edge made changes.
  std::vector<std::pair<std::string, std::string>> folded_ends;
  const JunctionParts& parts = network.junction_parts;
  for (const auto& [road_id, node] : network.folded_roads) {
    const core::Road& road = *network.map.roads.get(road_id);
    std::string start = road_end_node(network, road, core::End::Start, &parts);
    folded_ends.emplace_back(std::move(start),
                             road_end_node(network, road, core::End::End, &parts));
  }

  NodeClasses classes(network);
  for (const auto& [start, end] : folded_ends) {
    classes.join(classes.index(start), classes.index(end));
  }
  // A road a junction's node takes in becomes that node (nodes the edges made keep their ids
  // from one build to the next).
  for (std::size_t k = 0; const auto& [road, node] : network.folded_roads) {
    const auto taken_by = network.inner_roads.find(road);
    if (taken_by != network.inner_roads.end() && network.nodes.contains(taken_by->second)) {
      classes.join(classes.index(folded_ends[k].first), classes.index(taken_by->second));
    }
    ++k;
  }
  bool joined = !folded_ends.empty();
  for (const auto& [start, end] : meeting_ends(network)) {
    const std::size_t a = classes.index(start), b = classes.index(end);
    if (classes.root(a) == classes.root(b) ||
        (classes.holds_junction(a) && classes.holds_junction(b))) {
      continue;
    }
    classes.join(a, b);
    joined = true;
  }
  std::vector<ConnectionKey> between_junctions;
  for (const auto& [key, sources] : network.connections) {
    const std::size_t a = classes.index(network.edges[key.from_edge].to);
    const std::size_t b = classes.index(network.edges[key.to_edge].from);
    if (classes.root(a) == classes.root(b)) continue;
    if (classes.holds_junction(a) && classes.holds_junction(b)) {
      between_junctions.push_back(key);
      continue;
    }
    classes.join(a, b);
    joined = true;
  }
  // Last, the nodes of two junctions a connection leads between, unless an edge runs between
  // them.
  std::vector<ConnectionKey> unmet;
  if (!between_junctions.empty()) {
    ClassNeighbours neighbours = edge_neighbours(network, classes);
    for (const ConnectionKey& key : between_junctions) {
      const std::size_t a = classes.root(classes.index(network.edges[key.from_edge].to));
      const std::size_t b = classes.root(classes.index(network.edges[key.to_edge].from));
      if (a == b) continue;
      if (neighbours.next_to(a, b)) {
        unmet.push_back(key);
        continue;
      }
      neighbours.joined(a, b, classes.join(a, b));
      joined = true;
    }
  }
  if (joined) lead_to_joined_nodes(network, classes, folded_ends);
  // A node a movement passes from one road into another is no dead end, though the end that
  // named it first leads nowhere by its own link (a road end whose link names an end it does
  // not meet, or none, that another road's link names).
  for (const auto& [key, sources] : network.connections) {
    const SumoEdge& from = network.edges[key.from_edge];
    if (from.road == network.edges[key.to_edge].road) continue;
    SumoNode& node = network.nodes.at(from.to);
    if (node.kind == SumoNode::Kind::DeadEnd) node.kind = SumoNode::Kind::Plain;
  }
  // The connections left out, with the nodes their edges end and start at.
  for (const ConnectionKey& key : unmet) {
    const ConnectionSources& sources = network.connections.at(key);
    const SumoEdge& from = network.edges[key.from_edge];
    const SumoEdge& to = network.edges[key.to_edge];
    network.unjoined_movements.push_back(UnjoinedMovement{
        from.lanes[key.from_lane].lane, to.lanes[key.to_lane].lane,
        std::vector<core::LaneId>(sources.via_lanes.begin(), sources.via_lanes.end()), from.to,
        to.from});
    network.connections.erase(key);
  }
}

}  // namespace korvane::sumo
