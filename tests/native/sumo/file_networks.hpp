// Two networks built by hand for the SUMO files' goldens, which netconvert builds in the
// Python tests (tests/data/sumo/{cut,signal}/):
//
//   cut_network(map)     an edge cut in three pieces (two lanes, a slower middle piece, a stop
//                        offset at its end) into a plain node "j", on to a dead end; a second
//                        edge into "j" with no connection of its own gets delete rows; the
//                        configuration asks for turning speeds at 2 m/s².
//   signal_network(map)  a signalised node "j" between two two-way streets with a sidewalk on
//                        each kerb, two straight-on links in its program, a crossing over the
//                        west street and the footways meeting there.
//
// Every edge is straight; lane 0 is the outermost (right) lane, the lanes laid side by side.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/map/map.hpp"
#include "sumo/location.hpp"
#include "sumo/sumo_network.hpp"
#include "support/fault.hpp"

namespace korvane::sumo::testing {

struct LaneSpec {
  LanePermission permission;
  double width = 3.5;
};

inline LaneSpec driving() { return {{LanePermission::Kind::Disallow, "pedestrian"}, 3.5}; }
inline LaneSpec footway() { return {{LanePermission::Kind::Allow, "pedestrian"}, 2}; }

inline core::Point3 along(core::Point3 a, core::Point3 b, double t, double left) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const double nx = -(b.y - a.y) / length, ny = (b.x - a.x) / length;
  return {a.x + (b.x - a.x) * t + nx * left, a.y + (b.y - a.y) * t + ny * left,
          a.z + (b.z - a.z) * t};
}

// A straight edge from a to b, its lanes right of the line, lane 0 the outermost, cut at the
// given fractions of its length (none: one piece). Piece k >= 1 runs at `piece_speed` on every
// lane when `slowed` holds k.
inline std::uint64_t straight_edge(SumoNetwork& network, std::string id, std::string from,
                                   std::string to, core::Point3 a, core::Point3 b,
                                   std::vector<LaneSpec> lanes, std::vector<double> cuts = {},
                                   std::uint64_t slowed = 0, double piece_speed = 0) {
  SumoEdge edge;
  edge.id = id;
  edge.from = from;
  edge.to = to;
  edge.road = core::RoadId("road/" + id.substr(0, id.find('.')));
  edge.speed = 13.89;
  edge.priority = 2;
  double total = 0;
  for (const LaneSpec& lane : lanes) total += lane.width;
  edge.shape.points = {along(a, b, 0, -total / 2), along(a, b, 1, -total / 2)};
  std::vector<double> offsets;
  double outer = -total;
  for (const LaneSpec& spec : lanes) {
    offsets.push_back(outer + spec.width / 2);
    outer += spec.width;
    SumoLane lane;
    lane.permission = spec.permission;
    lane.width = spec.width;
    lane.lane = core::LaneId("lane/" + id + "/" + std::to_string(edge.lanes.size()));
    lane.shape.points = {along(a, b, 0, offsets.back()), along(a, b, 1, offsets.back())};
    network.lane_slots.emplace(lane.lane, LaneSlot{network.edges.size(), edge.lanes.size()});
    edge.lanes.push_back(std::move(lane));
  }
  std::vector<double> bounds{0};
  bounds.insert(bounds.end(), cuts.begin(), cuts.end());
  bounds.push_back(1);
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    EdgePiece piece;
    piece.id = k == 0 ? id : id + ".p" + std::to_string(k);
    piece.from = k == 0 ? from : "n_" + id + "_p" + std::to_string(k);
    piece.to = k + 2 == bounds.size() ? to : "n_" + id + "_p" + std::to_string(k + 1);
    piece.shape.points = {along(a, b, bounds[k], -total / 2), along(a, b, bounds[k + 1], -total / 2)};
    for (const double offset : offsets) {
      piece.lane_shapes.push_back(
          core::Polyline3{{along(a, b, bounds[k], offset), along(a, b, bounds[k + 1], offset)}});
      piece.lane_limits.push_back(PieceLaneLimit{k != 0 && k == slowed, piece_speed});
    }
    piece.length = std::hypot(b.x - a.x, b.y - a.y) * (bounds[k + 1] - bounds[k]);
    if (k > 0) {
      network.nodes.emplace(piece.from, SumoNode{std::nullopt, piece.shape.points.front(), {}, false});
    }
    edge.pieces.push_back(std::move(piece));
  }
  network.edges.push_back(std::move(edge));
  return network.edges.size() - 1;
}

inline void add_plain_node(SumoNetwork& network, std::string id, core::Point3 at,
                           SumoNode::Kind kind = SumoNode::Kind::Plain) {
  network.nodes.emplace(std::move(id), SumoNode{std::nullopt, at, kind, false});
}

inline void locate(SumoNetwork& network) {
  auto location = sumo_location(network.map, network.nodes, network.edges, network.connections);
  KORVANE_ASSERT(location.ok(), "a fixture network is georeferenced");
  network.location = std::move(location).value();
}

inline core::Map file_network_map(core::Handedness handedness = core::Handedness::RightHand) {
  core::MapMetadata metadata;
  metadata.origin = {48.0, 11.0, 0};
  metadata.handedness = handedness;
  return core::Map(metadata);
}

inline SumoNetwork cut_network(const core::Map& map) {
  SumoNetwork network(map);
  network.curve_lateral_acceleration = 2;
  add_plain_node(network, "n_road_start", {0, 0, 0}, SumoNode::Kind::DeadEnd);
  add_plain_node(network, "j", {300, 0, 0});
  add_plain_node(network, "n_out_end", {400, 0, 0}, SumoNode::Kind::DeadEnd);
  add_plain_node(network, "n_side_end", {300, -100, 0}, SumoNode::Kind::DeadEnd);
  add_plain_node(network, "n_in_start", {300, 100, 0}, SumoNode::Kind::DeadEnd);
  const std::uint64_t road = straight_edge(network, "road.fwd", "n_road_start", "j", {0, 0, 0},
                                           {300, 0, 0}, {driving(), driving()},
                                           {1.0 / 3, 2.0 / 3}, 1, 8);
  const std::uint64_t out = straight_edge(network, "out.fwd", "j", "n_out_end", {300, 0, 0},
                                          {400, 0, 0}, {driving(), driving()});
  straight_edge(network, "side.fwd", "j", "n_side_end", {300, 0, 0}, {300, -100, 0}, {driving()});
  straight_edge(network, "in.fwd", "n_in_start", "j", {300, 100, 0}, {300, 0, 0}, {driving()});
  network.edges[out].lanes[1].speed = 11.0;
  network.edges[out].lanes[0].block_change_left = true;
  network.edges[out].lanes[1].block_change_right = true;
  network.edges[out].name = "Out & about";
  for (std::uint64_t lane = 0; lane < 2; ++lane) {
    ConnectionSources& sources = network.connections[ConnectionKey{road, lane, out, lane}];
    sources.connections.insert(core::ConnectionId("connection/road_out_" + std::to_string(lane)));
  }
  network.stop_offsets[LaneSlot{road, 0}] = StopOffset{core::ObjectId("object/stop"), 2.5};
  network.stop_offsets[LaneSlot{road, 1}] = StopOffset{core::ObjectId("object/stop"), 2.5};
  network.stop_lines_written.insert(core::ObjectId("object/stop"));
  locate(network);
  return network;
}

inline SumoNetwork signal_network(const core::Map& map) {
  SumoNetwork network(map);
  network.nodes.emplace("j", SumoNode{core::JunctionId("junction/j"), {0, 0, 0},
                                      SumoNode::Kind::TrafficLight, false});
  add_plain_node(network, "n_w_end", {-60, 0, 0}, SumoNode::Kind::DeadEnd);
  add_plain_node(network, "n_e_end", {60, 0, 0}, SumoNode::Kind::DeadEnd);
  const std::uint64_t w_fwd = straight_edge(network, "w.fwd", "n_w_end", "j", {-60, 0, 0},
                                            {-12, 0, 0}, {footway(), driving()});
  const std::uint64_t w_bwd = straight_edge(network, "w.bwd", "j", "n_w_end", {-12, 0, 0},
                                            {-60, 0, 0}, {footway(), driving()});
  const std::uint64_t e_fwd = straight_edge(network, "e.fwd", "j", "n_e_end", {12, 0, 0},
                                            {60, 0, 0}, {footway(), driving()});
  const std::uint64_t e_bwd = straight_edge(network, "e.bwd", "n_e_end", "j", {60, 0, 0},
                                            {12, 0, 0}, {footway(), driving()});
  const ConnectionKey east{w_fwd, 1, e_fwd, 1};
  const ConnectionKey west{e_bwd, 1, w_bwd, 1};
  network.connections[east].connections.insert(core::ConnectionId("connection/w_e"));
  network.connections[east].via_shape = core::Polyline3{{{-12, -1.75, 0}, {12, -1.75, 0}}};
  network.connections[west].connections.insert(core::ConnectionId("connection/e_w"));
  SignalProgram& program = network.programs["j"];
  program.id = "j";
  program.links = {east, west};
  program.phases = {{"GG", 35}, {"yy", 3}, {"rr", 2}};
  network.crossings[CrossingKey{"j", {w_fwd, w_bwd}}] =
      SumoCrossing{4, {core::ObjectId("object/crosswalk")}, {}};
  ConnectionSources& walk = network.walk_sources["j"];
  walk.connections.insert(core::ConnectionId("connection/kerb"));
  network.signal_junctions[core::JunctionId("junction/j")].insert(core::ObjectId("object/light"));
  locate(network);
  return network;
}

}  // namespace korvane::sumo::testing
