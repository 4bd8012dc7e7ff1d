/*
 * Explains where the junction nodes of a built network differ from the map's junctions, and what
 * that costs. The sentences come from separate records in the network: its nodes, the stray road
 * ends, the roads taken into a node and the movements left unjoined. A record that is empty adds
 * nothing. The network is only read, so it has to be built, connections included, before the call.
 */
#include "sumo/warnings/junction_node_warnings.hpp"

#include <map>
#include <set>
#include <vector>
#include <string_view>

#include "core/keywords/road_words.hpp"
#include "core/map/queries.hpp"
#include "sumo/written_lanes.hpp"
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
  // Turns the nodes' junctions round into the junctions' nodes; being an ordered map, it also
  // gives the sentences in junction id order. The views borrow the node ids from network.nodes and
  // must not outlive it.
  std::map<core::JunctionId, std::vector<std::string_view>> nodes_of;
  for (const auto& [id, node] : network.nodes) {
    if (node.junction) nodes_of[*node.junction].push_back(id);
    // A node that stands for several junctions counts as a place of each of them.
    for (const core::JunctionId& joined : node.joined_junctions) nodes_of[joined].push_back(id);
  }
  for (const auto& [junction, nodes] : nodes_of) {
    // A junction with a single node needs no warning; one written as both j_33 and j_33.1 does.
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
  if (!network.inner_roads.empty()) {
    // The lanes the connections carry as part of their paths.
    std::set<core::LaneId> carried;
    // Lost lanes are found by elimination: a written lane of an inner road that is in no
    // connection's via_lanes is one no movement runs along.
    for (const auto& [key, sources] : network.connections) {
      carried.insert(sources.via_lanes.begin(), sources.via_lanes.end());
    }
    std::string listed;
    std::vector<core::LaneId> lost;
    for (const auto& [road, taken_by] : network.inner_roads) {
      std::vector<core::LaneId> lanes;
      for (const core::Lane* lane : core::road_lanes(network.map, road)) {
        // Lanes of types that are not written are passed over first, or they would be told as
        // carrying no movement. Of two written lanes where only one is in a via list, that one
        // goes in the brackets after its road and the other into the sentence on lost lanes.
        if (!written_lane_type(lane->lane_type)) continue;
        (carried.contains(lane->id) ? lanes : lost).push_back(lane->id);
      }
      if (!listed.empty()) listed += "; ";
      const auto node = network.folded_roads.find(road);
      listed += format("{} into {}", road, node == network.folded_roads.end() ? "" : node->second);
      // A road none of whose lanes is carried is listed without brackets; its written lanes are
      // named in the sentence on lost lanes.
      if (!lanes.empty()) listed += format(" ({})", joined_list(lanes));
    }
    const std::size_t n = network.inner_roads.size();
    out.push_back(format(
        "{} inside the outline of {} junction's SUMO node, both {} ends at that node, where "
        "netconvert would build {} lanes a few centimetres long or draw them on across the "
        "junction and back, so {} taken into the junction as its connecting roads are: no edge "
        "is written for {}, and each movement through {} is a connection whose internal lane "
        "runs along {} lanes at their length: {}",
        support::counted(n, "road lies", "roads lie"), support::of_count(n, "its", "their"),
        support::of_count(n, "its", "their"), support::of_count(n, "its", "their"),
        support::of_count(n, "it is", "they are"), support::of_count(n, "it", "them"),
        support::of_count(n, "it", "them"), support::of_count(n, "its", "their"), listed));
    if (!lost.empty()) {
      out.push_back(format(
          "{} of roads taken into a junction's SUMO node {} no movement, so nothing in the SUMO "
          "network runs along {}: {}",
          support::counted(lost.size(), "lane", "lanes"),
          support::of_count(lost.size(), "carries", "carry"),
          support::of_count(lost.size(), "it", "them"), joined_list(lost)));
    }
  }
  // Each movement shows both node names, from_node first, because the two being different is the
  // reason SUMO cannot join the edges.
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
        "{} end and start at the nodes of two junctions, where a file's links put the roads on "
        "either side, that a road runs between, which one node would swallow: {}",
        support::counted(n, "movement of the map has", "movements of the map have"),
        support::of_count(n, "it joins", "they join"), listed));
  }
  return out;
}

}  // namespace korvane::sumo
