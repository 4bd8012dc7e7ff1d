/*
 * Puts places of a SUMO network into words for messages, makes a connection's via shape, and
 * checks a finished network for consistency. The place functions build on one another: a movement
 * is told by its lanes, and a via shape that fails is told by its movement. The check changes
 * nothing and does not stop at the first breach; it walks edges, nodes, lane slots, connections
 * and crossings in turn and collects sentences. Its node pass needs the ends gathered by its edge
 * pass, so that order has to stay.
 */
#include "sumo/sumo_network.hpp"

#include <algorithm>

#include "core/geometry/curve_from_points.hpp"
#include "export/geometry_place.hpp"
#include "sumo/short_sections.hpp"
#include "sumo/simple_outline.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::string edge_place(const core::Map& map, const SumoEdge& edge) {
  std::vector<core::LaneId> lanes;
  lanes.reserve(edge.lanes.size());
  for (const SumoLane& lane : edge.lanes) lanes.push_back(lane.lane);
  const core::Road* road = map.roads.get(edge.road);
  // The road pointer and the section index are used unchecked just below, so an edge paired with a
  // map it was not made from has to be caught here.
  KORVANE_ASSERT(road && edge.section < road->sections.size(),
                 "an edge is made for a section of a road of the map");
  return support::format(
      "the SUMO edge {} of {}", edge.id,
      exports::lanes_place(lanes, edge.road, road->sections[edge.section].station,
                           section_end(*road, edge.section)));
}

std::string lane_place(const core::Map& map, const core::LaneId& lane) {
  const core::Lane* found = map.lanes.get(lane);
  return found ? exports::lane_place(*found) : lane.str();
}

std::string movement_place(const core::Map& map, const core::LaneId& from, const core::LaneId& to,
                           std::span<const core::LaneId> through) {
  std::string out = support::format("the connection out of {} into {}", lane_place(map, from),
                                    lane_place(map, to));
  for (std::size_t i = 0; i < through.size(); ++i) {
    out += (i == 0 ? ", through " : ", ") + lane_place(map, through[i]);
  }
  return out;
}

// The key's indices are used without a range check, and only when the polyline fails. A bad key
// therefore goes unnoticed while the points are good; callers must pass one that names existing
// lanes.
support::Result<core::Polyline3, SumoError> connection_shape(const SumoNetwork& network,
                                                             const ConnectionKey& key,
                                                             std::span<const core::Point3> points) {
  auto shape = core::polyline_through(points);
  if (!shape) {
    return support::fail(said_at(
        shape.error(),
        movement_place(network.map, network.edges[key.from_edge].lanes[key.from_lane].lane,
                       network.edges[key.to_edge].lanes[key.to_lane].lane)));
  }
  // std::get throws when another kind of curve is held, so this relies on polyline_through giving
  // a polyline on success.
  return std::get<core::Polyline3>(std::move(shape->shape));
}

std::string left_out_place(const EdgeNote& note) {
  std::vector<core::LaneId> lanes = note.lanes;
  std::sort(lanes.begin(), lanes.end());
  return "the SUMO edge of " + exports::lanes_place(lanes, note.road, note.station, note.end);
}

bool footway_edge(const SumoEdge& edge) {
  return std::all_of(edge.lanes.begin(), edge.lanes.end(),
                     [](const SumoLane& lane) { return pedestrian_only(lane.permission); });
}

std::vector<std::string> check_invariants(const SumoNetwork& network) {
  std::vector<std::string> problems;
  const auto is_node = [&](const std::string& id) { return network.nodes.contains(id); };
  const auto lane_exists = [&](std::uint64_t edge, std::uint64_t lane) {
    return edge < network.edges.size() && lane < network.edges[edge].lanes.size();
  };

  // Views into the id strings of the network, which must not change while the set is in use. It
  // has to be full before the nodes are checked, or a node used only by a later edge would be
  // reported.
  std::set<std::string_view> ends;  // of edges and pieces
  for (const SumoEdge& edge : network.edges) {
    for (const std::string* end : {&edge.from, &edge.to}) {
      ends.insert(*end);
      if (!is_node(*end)) {
        problems.push_back(support::format("edge {} ends at {}, which is no node", edge.id, *end));
      }
    }
    if (edge.pieces.empty()) {
      problems.push_back(support::format("edge {} has no piece", edge.id));
    }
    // The ends of pieces count as well: an edge from A to B cut at M has pieces A-M and M-B, and M
    // is the end of no edge, only of pieces.
    for (const EdgePiece& piece : edge.pieces) {
      for (const std::string* end : {&piece.from, &piece.to}) {
        ends.insert(*end);
        if (!is_node(*end)) {
          problems.push_back(
              support::format("piece {} ends at {}, which is no node", piece.id, *end));
        }
      }
      // Asked of pieces only. An edge may return to its own node: a loop from A to A passes when
      // it is cut into A-M and M-A.
      if (piece.from == piece.to) {
        problems.push_back(support::format("piece {} starts and ends at {}", piece.id, piece.from));
      }
    }
  }

  for (const auto& [id, node] : network.nodes) {
    if (!ends.contains(id)) problems.push_back(support::format("node {} ends no edge", id));
    if (!node.shape.points.empty() && !simple_ring(node.shape.points)) {
      problems.push_back(support::format("the outline of node {} is no simple polygon", id));
    }
  }

  // Walked in edge order, so that the sentences come in a fixed order.
  std::size_t slots_seen = 0;
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    const auto& lanes = network.edges[e].lanes;
    for (std::uint64_t l = 0; l < lanes.size(); ++l) {
      const auto seen = [&](const core::LaneId& lane) {
        const auto found = network.lane_slots.find(lane);
        // A slot counts only when it points back to this very position, so one that names another
        // lane or a missing edge stays uncounted.
        if (found != network.lane_slots.end() && found->second == LaneSlot{e, l}) ++slots_seen;
      };
      seen(lanes[l].lane);
      for (const core::LaneId& merged : lanes[l].merged) seen(merged);
    }
  }
  // Counting from the lanes finds bad slots without iterating the hash table, whose order is not
  // fixed. With 10 slots of which 9 were matched, the sentence says "1 of 10".
  if (slots_seen != network.lane_slots.size()) {
    problems.push_back(support::format(
        "{} of {} lane slots name no lane written for their map lane",
        network.lane_slots.size() - slots_seen, network.lane_slots.size()));
  }

  for (const auto& [key, sources] : network.connections) {
    // The range test has to come first, because the next branch indexes the edges with the same
    // key.
    if (!lane_exists(key.from_edge, key.from_lane) || !lane_exists(key.to_edge, key.to_lane)) {
      problems.push_back(support::format("connection {} {} -> {} {} names no lane", key.from_edge,
                                         key.from_lane, key.to_edge, key.to_lane));
    } else if (network.edges[key.from_edge].to != network.edges[key.to_edge].from) {
      problems.push_back(support::format("connection {} {} -> {} {} joins edges that do not meet",
                                         key.from_edge, key.from_lane, key.to_edge, key.to_lane));
    }
  }
  for (const auto& [key, crossing] : network.crossings) {
    for (const std::uint64_t edge : key.edges) {
      if (edge >= network.edges.size()) {
        problems.push_back(
            support::format("the crossing at {} lies across edge {}, which does not exist",
                            key.node, edge));
      }
    }
  }
  return problems;
}

}  // namespace korvane::sumo
