// The SUMO network of one export: every node, edge, lane, connection, crossing, stop offset and
// traffic-light program the plain-XML files will hold, each still tied to the map elements it
// comes from. `assemble_sumo_network` (assemble.hpp) starts it, `build_sumo_edges`
// (build_sumo_edges.hpp) completes it; the files writer, the trace and the warnings only read
// it, through the queries of network_queries.hpp and trace_lookups.hpp.
//
// Orders: every std::map and std::set here iterates in ascending key order (texts and ids by
// their bytes, numbers and tuples of numbers field by field) and may reach a file; the hash
// tables are lookups only and never iterated into an output.
//
// Indices: an edge index is a position in `edges`; a lane index is a position in its edge's
// `lanes`, which is SUMO's lane number (0 the outermost lane in the driving direction).
//
//   auto network = build_sumo_network(map, std::nullopt);       // build_sumo_export.hpp
//   for (const SumoEdge& edge : network->edges) ...             // edge.pieces: what is written
//   network->lane_slots.at(lane)                                  // {edge index, lane index}
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/lane.hpp"
#include "core/map/map.hpp"
#include "sumo/junction_parts.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_names.hpp"
#include "sumo/written_lanes.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

struct SumoLane {
  std::optional<double> speed;  // m/s; absent when neither a rule nor the map lane gives one
  LanePermission permission;
  core::Polyline3 shape;  // centre line in the driving direction
  core::LaneId lane;      // the map lane it is written for
  // The lanes of sections too short for an edge (short_sections.hpp) written as this one too.
  std::vector<core::LaneId> merged;
  double width = 0;
  // Plan metres taken off the map lane's line in writing it: where it steps back at a joint of
  // its road's plan-view pieces (export/lane_line.hpp) or folds round behind a tight one
  // (export/shape_folds.hpp); 0 where it is written as it is.
  double written_off = 0;
  bool block_change_left = false;   // only emergency vehicles may change to the left neighbour
  bool block_change_right = false;  // ... to the right neighbour

  friend bool operator==(const SumoLane&, const SumoLane&) = default;
};

// One lane's speed on one piece of an edge; `speed` counts only when `slowed`.
struct PieceLaneLimit {
  bool slowed = false;
  double speed = 0;

  friend bool operator==(const PieceLaneLimit&, const PieceLaneLimit&) = default;
};

// A constant-speed stretch of an edge, written as an edge of its own: piece 0 carries the
// edge's id, piece k the id followed by ".p{k}".
struct EdgePiece {
  std::string id;
  std::string from;
  std::string to;
  core::Polyline3 shape;
  std::vector<core::Polyline3> lane_shapes;  // one per lane, in lane-index order
  std::vector<PieceLaneLimit> lane_limits;   // one per lane, in lane-index order
  double length = 0;  // the longest lane shape, 3-D; 0 without lanes

  friend bool operator==(const EdgePiece&, const EdgePiece&) = default;
};

// One road's lane section in one driving direction.
struct SumoEdge {
  std::string id;
  std::string from;  // node ids, keys of SumoNetwork::nodes
  std::string to;
  core::Polyline3 shape;
  std::vector<SumoLane> lanes;    // lane-index order
  std::vector<EdgePiece> pieces;  // empty until the pieces are cut; then at least one
  std::optional<std::string> name;
  core::RoadId road;
  std::uint64_t section = 0;
  double speed = 0;  // m/s
  std::int32_t priority = 0;
  core::Direction direction = core::Direction::Forward;

  friend bool operator==(const SumoEdge&, const SumoEdge&) = default;
};

struct SumoNode {
  enum class Kind : std::uint8_t { Plain = 0, DeadEnd = 1, TrafficLight = 2 };

  std::optional<core::JunctionId> junction;  // the map junction the node stands for
  core::Point3 position;
  Kind kind = Kind::Plain;
  bool edge_priority = false;  // right of way by edge priority
  // The outline netconvert is to take for the node, a ring (node_shapes.hpp); no point:
  // netconvert draws its own.
  core::Polyline3 shape = {};
  // Other junctions whose nodes were joined into this one (joined_nodes.hpp), in id order.
  std::vector<core::JunctionId> joined_junctions = {};

  friend bool operator==(const SumoNode&, const SumoNode&) = default;
};

// A SUMO connection: from lane `from_lane` of edge `from_edge` to lane `to_lane` of `to_edge`.
struct ConnectionKey {
  std::uint64_t from_edge = 0;
  std::uint64_t from_lane = 0;
  std::uint64_t to_edge = 0;
  std::uint64_t to_lane = 0;

  friend auto operator<=>(const ConnectionKey&, const ConnectionKey&) = default;
};

// What one SUMO connection (or one node's walking links) stands for on the map.
struct ConnectionSources {
  std::optional<core::Polyline3> via_shape;  // the path across the junction
  std::set<core::ConnectionId> connections;  // the map's lane connections
  std::set<core::LaneId> via_lanes;          // the lanes inside the junction on the way

  friend bool operator==(const ConnectionSources&, const ConnectionSources&) = default;
};

struct SignalPhase {
  std::string state;  // one letter per link: G, g, y or r
  std::uint32_t duration = 0;  // seconds

  friend bool operator==(const SignalPhase&, const SignalPhase&) = default;
};

// A node's fixed-time program; a link's position in `links` is its link index.
struct SignalProgram {
  std::string id;  // the node id
  std::vector<ConnectionKey> links;  // key order
  std::vector<SignalPhase> phases;

  friend bool operator==(const SignalProgram&, const SignalProgram&) = default;
};

// A written lane: its edge index and lane index.
struct LaneSlot {
  std::uint64_t edge = 0;
  std::uint64_t lane = 0;

  friend auto operator<=>(const LaneSlot&, const LaneSlot&) = default;
};

// The sides of a lane whose lane-change block was lifted so that routed traffic is not
// stranded (stranding_bans.hpp).
struct LiftedBan {
  bool left = false;
  bool right = false;

  friend bool operator==(const LiftedBan&, const LiftedBan&) = default;
};

struct StopOffset {
  core::ObjectId stop_line;
  double offset = 0;  // metres before the lane's end

  friend bool operator==(const StopOffset&, const StopOffset&) = default;
};

// One crossing: the node it belongs to and the edges it lies across (ascending).
struct CrossingKey {
  std::string node;
  std::vector<std::uint64_t> edges;

  friend auto operator<=>(const CrossingKey&, const CrossingKey&) = default;
};

struct SumoCrossing {
  double width = 0;  // the widest crosswalk merged into it
  std::set<core::ObjectId> crosswalks;
  // The corner walkways that pass over the mouth it spans (a road end with no sidewalk).
  std::set<core::LaneId> walkways;

  friend bool operator==(const SumoCrossing&, const SumoCrossing&) = default;
};

// Why a stop line gives a lane no stop offset (stop_offsets.hpp has the texts).
enum class StopLineReason : std::uint8_t {
  NotALine = 0,
  NoSumoLane = 1,
  NoJunctionAhead = 2,
  ShortOfJunction = 3,
  AtLaneStart = 4,
  MissesCentreline = 5,
  BeyondEdgeLength = 6,
  NearerStopLine = 7,
  OnCrossing = 8,
  BeyondLastHalfTurn = 9,
  BeyondLastPass = 10,
};

// The lowest limit the speed-limit rules give a lane, and the rules (positions in the map's
// rule list, ascending, no repeats) that give exactly that.
struct LaneSpeedLimit {
  double limit = 0;
  std::vector<std::uint64_t> rules;

  friend bool operator==(const LaneSpeedLimit&, const LaneSpeedLimit&) = default;
};

using StopLineNotes =
    std::map<StopLineReason, std::map<core::ObjectId, std::set<core::LaneId>>>;

// Lanes of one road, section and direction that the edges do not carry as they stand, for the
// warnings: merged into another section's edge (short_sections.hpp), or left out.
struct EdgeNote {
  enum class Kind : std::uint8_t {
    Merged,     // a short section's lanes, written as lanes of `edge`
    NoCarrier,  // a short section's lanes, with no edge of their direction to be merged into
    LeftOut,    // an edge the geometry kernel could not make: `error` is the kernel's
    Folded,     // lanes whose lines fold round onto themselves, left out of their edge
                // (winding_lanes.hpp); `edge` is the edge written without them, if any
  };

  Kind kind = Kind::Merged;
  core::RoadId road;
  std::uint64_t section = 0;
  double station = 0;  // where the section starts
  double end = 0;      // where it ends: the next section's station, or the road's length
  std::vector<core::LaneId> lanes;
  std::string edge;  // Merged: the edge they are written in; Folded: the edge left without them
  SumoError error;   // LeftOut

  friend bool operator==(const EdgeNote&, const EdgeNote&) = default;
};

// A movement the connection search found that no SUMO connection carries: the edges of its
// lanes end and start at the nodes of two junctions that an edge runs between, which one node
// would swallow (joined_nodes.hpp).
struct UnjoinedMovement {
  core::LaneId from;
  core::LaneId to;
  std::vector<core::LaneId> through;  // the lanes passed over on the way, in id order
  std::string from_node;
  std::string to_node;

  friend bool operator==(const UnjoinedMovement&, const UnjoinedMovement&) = default;
};

struct SumoNetwork {
  // Settings and references.
  std::optional<double> curve_lateral_acceleration;  // m/s²; absent: every edge one piece
  const core::Map& map;  // outlives the network
  double sampling_step = 0;  // the map's sampling step, for every centre line sampled
  SumoNames names;

  // Elements of the output files.
  std::vector<SumoEdge> edges;
  // The location element's attributes: netOffset, convBoundary, origBoundary, projParameter.
  std::vector<std::pair<std::string, std::string>> location;
  std::map<std::string, SumoNode, std::less<>> nodes;  // the first registration of an id holds
  std::map<ConnectionKey, ConnectionSources> connections;
  // Where on its path a vehicle that yields inside the junction waits, metres, for the
  // connections that say so (SUMO's contPos; turn_waits.hpp); the others wait where
  // netconvert puts them.
  std::map<ConnectionKey, double> wait_positions;
  // How far ahead of the stop line the foes of a connection are in view, metres, for the
  // connections that say so (SUMO's visibility; crossing_sight.hpp); the others see as far
  // as netconvert has them see.
  std::map<ConnectionKey, double> foe_visibility;
  // Map connections between footways, filed under the node where they meet.
  std::map<std::string, ConnectionSources, std::less<>> walk_sources;
  // The roads too short for an edge (folded_roads.hpp), each with the node its ends became
  // (empty until the nodes are joined).
  std::map<core::RoadId, std::string> folded_roads;
  // The roads a junction's node takes in (inner_roads.hpp), each with that node's id, set
  // before the edges are built: folded as the roads too short for an edge are, among the folded
  // roads, their ends joined into that node.
  std::map<core::RoadId, std::string> inner_roads;
  // The parts of every junction a road outside a junction is linked to, worked out with the
  // edges (junction_parts.hpp): the nodes the road ends linked to a junction take, and those
  // ends that are no part of their junction (`strays`, in road order).
  JunctionParts junction_parts;
  // Movements no connection carries, in the order of their connections' keys.
  std::vector<UnjoinedMovement> unjoined_movements;
  // Lanes merged into other sections' edges or left out, in road order.
  std::vector<EdgeNote> edge_notes;
  std::map<CrossingKey, SumoCrossing> crossings;
  // What the lanes of edges shortened for a crossing lost (crossed_edge_ends.hpp), in driving
  // order: at their end, from the cut to the old end; at their start, from the old start to
  // the cut. That stretch now lies inside the junction.
  std::map<LaneSlot, core::Polyline3> cut_lane_ends;
  std::map<LaneSlot, core::Polyline3> cut_lane_starts;
  std::map<std::string, SignalProgram, std::less<>> programs;  // by node id
  // The lane-change blocks lifted so that no route strands (stranding_bans.hpp), and the
  // (from edge, to edge) ways a route may take that no lifting opened.
  std::map<LaneSlot, LiftedBan> lifted_bans;
  std::set<std::pair<std::uint64_t, std::uint64_t>> stranded_ways;
  std::map<LaneSlot, StopOffset> stop_offsets;  // only offsets above 0.1 m
  // Every stop line that won a lane, whether or not its offset is stored.
  std::set<core::ObjectId> stop_lines_written;
  StopLineNotes stop_line_notes;

  // Lookups keyed by map ids (never iterated into an output).
  std::unordered_map<core::LaneId, LaneSlot> lane_slots;  // every written lane
  std::unordered_set<core::LaneId> priority_lanes;        // right-of-way lanes: priority + 1
  std::unordered_set<core::LaneId> yielding_lanes;        // yielding lanes: priority - 1
  std::unordered_set<core::JunctionId> right_of_way_junctions;  // nodes with edge_priority
  std::unordered_map<core::LaneId, LaneSpeedLimit> lane_speeds;
  // Junctions whose node is a traffic-light node, with the lights governing lanes into them.
  std::map<core::JunctionId, std::set<core::ObjectId>> signal_junctions;
  std::map<core::ObjectId, std::set<core::LaneId>> light_lanes;
  // Traffic-light rule (position in the map's rules) -> the junctions its lanes lead into.
  std::map<std::uint64_t, std::set<core::JunctionId>> rule_junctions;

  explicit SumoNetwork(const core::Map& built) : map(built) {}
};

// Places for a sentence, their lanes said by exports::lane_place and exports::lanes_place
// ("lane/1/0, lane/1/1 on road/1 from station 0 to 50"), so that every export names a place
// alike:
//   edge_place      "the SUMO edge 1.fwd of lane/1/0, lane/1/1 on road/1 from station 0 to 50"
//   lane_place      "lane/1/0 on road/1 from station 0 to 50" (the lane alone when the map does
//                   not know it)
//   movement_place  "the connection out of {lane} into {lane}", and ", through {lane}, {lane}"
//                   of the junction lanes between when there are any
//   left_out_place  "the SUMO edge of lane/1/0, lane/1/1 on road/1 from station 0 to 50": an
//                   edge left out (EdgeNote::Kind::LeftOut), its lanes in id order
std::string edge_place(const core::Map& map, const SumoEdge& edge);
std::string lane_place(const core::Map& map, const core::LaneId& lane);
std::string movement_place(const core::Map& map, const core::LaneId& from, const core::LaneId& to,
                           std::span<const core::LaneId> through = {});
std::string left_out_place(const EdgeNote& note);

// The polyline through `points` as the via shape of the connection `key`; a failure names the
// connection (movement_place).
support::Result<core::Polyline3, SumoError> connection_shape(const SumoNetwork& network,
                                                             const ConnectionKey& key,
                                                             std::span<const core::Point3> points);

// Whether every lane of the edge is a footway (true for an edge without lanes).
bool footway_edge(const SumoEdge& edge);

// What the network promises once `build_sumo_edges` has succeeded, one sentence per breach:
// every edge's and piece's ends are nodes, two distinct ones for a piece, and every node is
// the end of one, its outline, where it has one, a simple polygon (simple_outline.hpp); every
// lane slot names a lane written for that map lane; every connection and crossing names
// existing edges and lanes, and a connection's edges meet at one node; every edge has a
// piece. Empty when all hold.
std::vector<std::string> check_invariants(const SumoNetwork& network);

}  // namespace korvane::sumo
