/*
 * Sorts signalised nodes into groups that share a program. The links entering those nodes are
 * gathered first, then each link's lanes are looked up in two indexes of lights, and the lights
 * found there join nodes in a disjoint set. Groups are read off only after the last join, since a
 * node's root may change until then. The lookups hold pointers and views into the network, which
 * must stay unchanged meanwhile.
 */
#include "sumo/governed_links.hpp"

#include <string_view>
#include <unordered_map>
#include <utility>

#include "support/disjoint_sets.hpp"
#include "support/fault.hpp"

namespace korvane::sumo {

std::vector<const core::LaneId*> link_lanes(const SumoNetwork& network, const ConnectionKey& key) {
  const SumoLane& from = network.edges[key.from_edge].lanes[key.from_lane];
  std::vector<const core::LaneId*> out{&from.lane};
  for (const core::LaneId& lane : from.merged) out.push_back(&lane);
  const auto sources = network.connections.find(key);
  KORVANE_ASSERT(sources != network.connections.end(), "a program link is a connection");
  for (const core::LaneId& lane : sources->second.via_lanes) out.push_back(&lane);
  return out;
}

std::map<core::ObjectId, std::set<ConnectionKey>> governed_links(
    const SumoNetwork& network, const std::vector<ConnectionKey>& links) {
  // Each light filed under its own lanes and under all its lanes, so that every link is
  // looked at once.
  std::unordered_map<core::LaneId, std::vector<const core::ObjectId*>> own, all;
  for (const auto& [light, lanes] : network.light_lanes) {
    for (const core::LaneId& lane : lanes) all[lane].push_back(&light);
    // A light the map has no object for is filed only under all, so it can claim a link only in
    // the second pass.
    if (const core::MapObject* object = network.map.objects.get(light)) {
      for (const core::LaneId& lane : object->lanes) own[lane].push_back(&light);
    }
  }
  std::map<core::ObjectId, std::set<ConnectionKey>> out;
  for (const ConnectionKey& key : links) {
    const std::vector<const core::LaneId*> lanes = link_lanes(network, key);
    // With light A standing on a link's lane and B only listed for it, A claims the link in own
    // and the break keeps B out. Each lane is tried before that break, so several lights can share
    // a link.
    for (const auto* index : {&own, &all}) {
      bool claimed = false;
      for (const core::LaneId* lane : lanes) {
        const auto found = index->find(*lane);
        if (found == index->end()) continue;
        for (const core::ObjectId* light : found->second) out[*light].insert(key);
        claimed = true;
      }
      if (claimed) break;
    }
  }
  return out;
}

std::vector<ProgramGroup> program_groups(const SumoNetwork& network) {
  // The links entering each node, in key order, found in one pass.
  std::map<std::string_view, std::vector<ConnectionKey>> entering;
  for (const auto& [key, sources] : network.connections) {
    entering[network.edges[key.from_edge].to].push_back(key);
  }
  // The signalised nodes with links, in id order.
  std::vector<std::string_view> nodes;
  std::map<std::string_view, std::size_t> place;
  std::vector<ConnectionKey> links;
  for (const auto& [id, node] : network.nodes) {
    if (node.kind != SumoNode::Kind::TrafficLight) continue;
    const auto found = entering.find(id);
    if (found == entering.end()) continue;
    place.emplace(id, nodes.size());
    nodes.push_back(id);
    links.insert(links.end(), found->second.begin(), found->second.end());
  }
  support::DisjointSets sets(nodes.size());
  // The nodes a junction is written as run one program.
  std::map<std::string_view, std::size_t> junction_node;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SumoNode& node = network.nodes.find(nodes[i])->second;
    if (!node.junction) continue;
    const auto [first, added] = junction_node.emplace(node.junction->text(), i);
    // A junction with nodes at 0, 2 and 5 keeps 0 as its entry, and 2 and 5 are joined to it.
    if (!added) sets.join(first->second, i);
  }
  // So do the nodes a light governs links at.
  const auto node_of = [&](const ConnectionKey& key) {
    return place.at(network.edges[key.from_edge].to);
  };
  std::map<core::ObjectId, std::set<ConnectionKey>> governed = governed_links(network, links);
  for (const auto& [light, keys] : governed) {
    // An entry exists only once a link was inserted, so keys is not empty, and each link enters a
    // node that has a place.
    const std::size_t first = node_of(*keys.begin());
    for (const ConnectionKey& key : keys) sets.join(first, node_of(key));
  }
  std::map<std::size_t, ProgramGroup> groups;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // Each node is visited once, so its list can be moved out; links holds its own copies.
    groups[sets.root(i)].nodes.emplace_back(std::string(nodes[i]),
                                            std::move(entering.find(nodes[i])->second));
  }
  for (auto& [light, keys] : governed) {
    // Any key would give this root, as the light's nodes were all joined above.
    groups[sets.root(node_of(*keys.begin()))].lights.emplace(light, std::move(keys));
  }
  std::vector<ProgramGroup> out;
  for (auto& [root, group] : groups) out.push_back(std::move(group));
  return out;
}

}  // namespace korvane::sumo
