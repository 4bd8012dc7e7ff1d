#include "sumo/crossing_sight.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string_view>

namespace korvane::sumo {

namespace {

// Metres: beyond the few seconds of travel a SUMO driver plans ahead at any road speed.
constexpr double kOpenSight = 1000.0;

}  // namespace

void open_crossing_sight(SumoNetwork& network) {
  // The edges crossed at each unsignalised node with a crossing.
  std::map<std::string_view, std::set<std::uint64_t>> crossed;
  for (const auto& [key, crossing] : network.crossings) {
    const auto node = network.nodes.find(key.node);
    if (node == network.nodes.end() || node->second.kind != SumoNode::Kind::Plain) continue;
    crossed[node->first].insert(key.edges.begin(), key.edges.end());
  }
  if (crossed.empty()) return;
  // A movement over no crossing keeps its right of way, and the movements that yield to it
  // keep netconvert's sight of it: so only nodes where every movement passes a crossing.
  std::set<std::string_view> partly;
  for (const auto& [key, connection] : network.connections) {
    const auto at = crossed.find(network.edges[key.from_edge].to);
    if (at != crossed.end() && !at->second.contains(key.from_edge) &&
        !at->second.contains(key.to_edge)) {
      partly.insert(at->first);
    }
  }
  for (const auto& [key, connection] : network.connections) {
    const std::string_view node = network.edges[key.from_edge].to;
    if (crossed.contains(node) && !partly.contains(node)) {
      network.foe_visibility.insert_or_assign(key, kOpenSight);
    }
  }
}

}  // namespace korvane::sumo
