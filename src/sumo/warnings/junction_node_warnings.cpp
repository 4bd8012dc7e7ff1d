#include "sumo/warnings/junction_node_warnings.hpp"

#include <map>
#include <string_view>

#include "core/keywords/road_words.hpp"
#include "sumo/warnings/warning_text.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

using support::format;

std::string road_end_place(const core::RoadEndpoint& end) {
  return format("the {} of {}", core::end_word(end.end), end.road);
}

}  // namespace

std::vector<std::string> junction_node_sentences(const SumoNetwork& network) {
  std::vector<std::string> out;
  std::map<core::JunctionId, std::vector<std::string_view>> nodes_of;
  for (const auto& [id, node] : network.nodes) {
    if (node.junction) nodes_of[*node.junction].push_back(id);
    for (const core::JunctionId& joined : node.joined_junctions) nodes_of[joined].push_back(id);
  }
  for (const auto& [junction, nodes] : nodes_of) {
    if (nodes.size() < 2) continue;
    out.push_back(format(
        "{} joins its roads at {} places too far apart for one SUMO node, whose outline would "
        "reach over the roads between them and netconvert build their lanes short: each place "
        "is a node of its own: {}",
        junction, nodes.size(), joined_list(nodes)));
  }
  if (!network.junction_parts.strays.empty()) {
    std::string listed;
    for (const StrayEnd& stray : network.junction_parts.strays) {
      if (!listed.empty()) listed += "; ";
      listed += format("{} names {}, whose connecting roads lie {:.1} m away",
                       road_end_place(stray.end), stray.junction, stray.distance);
    }
    const std::size_t n = network.junction_parts.strays.size();
    out.push_back(format(
        "{} a junction none of whose movements reaches {}, and whose connecting roads lie far "
        "from {}: one SUMO node for the junction and {} would reach over the roads between and "
        "netconvert build their lanes short, so {} a dead end of its own, as if it named no "
        "junction: {}",
        support::counted(n, "road end names", "road ends name"),
        support::of_count(n, "it", "them"), support::of_count(n, "it", "them"),
        support::of_count(n, "the end", "each end"), support::of_count(n, "the end is", "each is"),
        listed));
  }
  if (!network.unjoined_movements.empty()) {
    std::string listed;
    for (const UnjoinedMovement& movement : network.unjoined_movements) {
      if (!listed.empty()) listed += "; ";
      listed += format("{} ({} to {})",
                       movement_place(network.map, movement.from, movement.to, movement.through),
                       movement.from_node, movement.to_node);
    }
    const std::size_t n = network.unjoined_movements.size();
    out.push_back(format(
        "{} no SUMO connection: SUMO joins two edges only at a node they share, and the lanes "
        "{} join end and start at the nodes of two junctions that a road runs between, which "
        "one node would swallow: {}",
        support::counted(n, "movement of the map has", "movements of the map have"),
        support::of_count(n, "it", "they"), listed));
  }
  return out;
}

}  // namespace korvane::sumo
