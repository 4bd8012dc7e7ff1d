/*
 * Works out which map connections and lanes a pair of written lanes stands for, and files them in
 * the network. The steps of one origin's search go into RecordedSteps, connection_sources walks
 * them backwards from a target, and add_connection stores the result under the pair's key or, for
 * two footways, spreads it over nodes. Placing a pair reads the network's lane slots and edges, so
 * these must be filled first. The steps are cleared between origins, since the backward walk stops
 * only at the origin it is given.
 */
#include "sumo/connection_registry.hpp"

#include <map>
#include <unordered_set>

namespace korvane::sumo {

namespace {

// Footway pairs: every map connection and junction lane of the sources filed under the node
// where it meets the written lanes, spread along chains of connections that share a lane.
void add_walk_links(SumoNetwork& network, const core::LaneId& from, const core::LaneId& to,
                    const ConnectionSources& sources) {
  // Ids the map doesn't hold are left out here but not lost: the grouping below files them under
  // the fallback node.
  std::vector<const core::LaneConnection*> chain;
  for (const core::ConnectionId& id : sources.connections) {
    if (const core::LaneConnection* c = network.map.connections.get(id)) chain.push_back(c);
  }
  std::unordered_map<core::ConnectionId, std::string> by_connection;
  std::unordered_map<core::LaneId, std::string> by_lane;
  for (const core::LaneConnection* c : chain) {
    const core::LaneEndpoint* end = nullptr;
    const core::LaneEndpoint* far = nullptr;
    // A connection running straight from `from` to `to` fits both tests and is filed at the end of
    // `from`, as that is tried first.
    if (c->from.lane == from) {
      end = &c->from;
      far = &c->to;
    } else if (c->to.lane == to) {
      end = &c->to;
      far = &c->from;
    } else {
      continue;
    }
    std::optional<std::string> node = node_at_lane_end(network, *end);
    if (!node) continue;
    by_lane.try_emplace(far->lane, *node);
    by_connection.insert_or_assign(c->id, std::move(*node));
  }
  // Repeated until a pass files nothing, because the chain need not be in driving order. With
  // from-A filed at N1 and C-to at N2, A-B takes N1 through A, while B-C takes N2 if it comes
  // before A-B, else N1 through B. Each change files one more connection, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (const core::LaneConnection* c : chain) {
      if (by_connection.contains(c->id)) continue;
      auto found = by_lane.find(c->from.lane);
      if (found == by_lane.end()) found = by_lane.find(c->to.lane);
      if (found == by_lane.end()) continue;
      // Copied, since the insertions below may rehash by_lane and leave `found` invalid.
      const std::string node = found->second;
      by_lane.try_emplace(c->from.lane, node);
      by_lane.try_emplace(c->to.lane, node);
      by_connection.insert_or_assign(c->id, node);
      changed = true;
    }
  }

  // Worked out at most once, and only when some connection or lane got no node from the chain.
  std::optional<std::string> between;
  const auto fallback = [&]() -> const std::string& {
    if (!between) between = node_between_edges(network, from, to);
    return *between;
  };
  std::map<std::string, ConnectionSources, std::less<>> groups;
  for (const core::ConnectionId& id : sources.connections) {
    const auto found = by_connection.find(id);
    groups[found != by_connection.end() ? found->second : fallback()].connections.insert(id);
  }
  for (const core::LaneId& lane : sources.via_lanes) {
    const auto found = by_lane.find(lane);
    groups[found != by_lane.end() ? found->second : fallback()].via_lanes.insert(lane);
  }
  // Several footway pairs can meet at one node, so each group is added to what is already there.
  for (auto& [node, group] : groups) {
    ConnectionSources& entry = network.walk_sources[node];
    entry.connections.merge(group.connections);
    entry.via_lanes.merge(group.via_lanes);
  }
}

}  // namespace

bool junction_lane(const core::Map& map, const core::LaneId& lane) {
  const core::Lane* found = map.lanes.get(lane);
  if (!found) return false;
  const core::Road* road = map.roads.get(found->road);
  return road && road->junction.has_value();
}

bool through_lane(const core::Map& map, const std::map<core::RoadId, std::string>& folded,
                  const core::LaneId& lane) {
  const core::Lane* found = map.lanes.get(lane);
  if (!found) return false;
  const core::Road* road = map.roads.get(found->road);
  return road && (road->junction.has_value() || folded.contains(road->id));
}

std::vector<ConnectionStep> connection_steps(const core::LaneId& lane,
                                             const OutgoingConnections* outgoing) {
  std::vector<ConnectionStep> steps;
  if (!outgoing) return steps;
  steps.reserve(outgoing->size());
  for (const auto& [connection, to] : *outgoing) steps.push_back(ConnectionStep{lane, connection, to});
  return steps;
}

void RecordedSteps::push(ConnectionStep step) {
  // The position is the size before the step is added, and to_lane is read before the step is
  // moved from; both need this line to come first.
  by_to_lane_[step.to_lane].push_back(steps_.size());
  steps_.push_back(std::move(step));
}

void RecordedSteps::clear() {
  steps_.clear();
  by_to_lane_.clear();
}

// The span views the index's own storage, so it must not be kept across a push or clear.
std::span<const std::size_t> RecordedSteps::reaching(const core::LaneId& lane) const {
  const auto found = by_to_lane_.find(lane);
  if (found == by_to_lane_.end()) return {};
  return found->second;
}

ConnectionSources connection_sources(const core::Map& map, const core::LaneId& origin,
                                     const core::LaneId& target, const RecordedSteps& steps,
                                     const std::map<core::RoadId, std::string>& folded) {
  ConnectionSources sources;
  // Each lane is stacked at most once, so loops among connectors end. With steps O-A, A-B and A-T,
  // the walk from T takes A-T and O-A and passes over A; A-B stays out, as B doesn't lead to T.
  std::unordered_set<core::LaneId> visited{target};
  std::vector<core::LaneId> stack{target};
  while (!stack.empty()) {
    const core::LaneId lane = std::move(stack.back());
    stack.pop_back();
    for (const std::size_t position : steps.reaching(lane)) {
      const ConnectionStep& step = steps.steps()[position];
      // Inserted before the visited check, so parallel connections from one lane are all kept.
      sources.connections.insert(step.connection);
      if (step.from_lane == origin) continue;
      if (through_lane(map, folded, step.from_lane) && visited.insert(step.from_lane).second) {
        sources.via_lanes.insert(step.from_lane);
        stack.push_back(step.from_lane);
      }
    }
  }
  return sources;
}

void add_connection(SumoNetwork& network, const core::LaneId& from, const core::LaneId& to,
                    ConnectionSources sources) {
  const auto from_slot = network.lane_slots.find(from);
  const auto to_slot = network.lane_slots.find(to);
  if (from_slot == network.lane_slots.end() || to_slot == network.lane_slots.end()) return;
  const LaneSlot f = from_slot->second, t = to_slot->second;
  if (f.edge == t.edge && network.edges[f.edge].from != network.edges[f.edge].to) return;
  // Both lanes must be for pedestrians only; a footway paired with another kind of lane is still
  // stored as a connection.
  if (pedestrian_only(network.edges[f.edge].lanes[f.lane].permission) &&
      pedestrian_only(network.edges[t.edge].lanes[t.lane].permission)) {
    add_walk_links(network, from, to, sources);
    return;
  }
  ConnectionSources& entry = network.connections[ConnectionKey{f.edge, f.lane, t.edge, t.lane}];
  entry.connections.merge(sources.connections);
  entry.via_lanes.merge(sources.via_lanes);
  if (!entry.via_shape) entry.via_shape = std::move(sources.via_shape);
}

std::optional<std::string> node_at_lane_end(const SumoNetwork& network,
                                            const core::LaneEndpoint& endpoint) {
  const auto slot = network.lane_slots.find(endpoint.lane);
  const core::Lane* lane = network.map.lanes.get(endpoint.lane);
  if (slot == network.lane_slots.end() || !lane) return std::nullopt;
  // The edge's direction, not the lane's: a sidewalk may walk on the other side's edge.
  const SumoEdge& edge = network.edges[slot->second.edge];
  // True when both comparisons agree: a forward edge's Start and a backward edge's End give
  // `from`, the other two cases `to`.
  const bool at_start = (edge.direction == core::Direction::Forward) ==
                        (endpoint.end == core::End::Start);
  return at_start ? edge.from : edge.to;
}

std::string node_between_edges(const SumoNetwork& network, const core::LaneId& from,
                               const core::LaneId& to) {
  // Both lanes need a slot, as at() throws without one; add_connection checks this before the
  // footway branch.
  const SumoEdge& f = network.edges[network.lane_slots.at(from).edge];
  const SumoEdge& g = network.edges[network.lane_slots.at(to).edge];
  // For f from A to B, g from B to C gives B and g from C to A gives A. Where the edges share both
  // nodes, f's `to` wins; where they share none, f's `from` is returned.
  return f.to == g.from || f.to == g.to ? f.to : f.from;
}

}  // namespace korvane::sumo
