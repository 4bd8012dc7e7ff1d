// Read-only queries on a finished SUMO network for the files writer, the trace and the
// warnings. Their orders decide the order of written rows.
//
//   for (const CrossingRow& row : crossing_rows(network)) ...   // one <crossing> each
//   connection_attributes(network.edges, key)                    // from, to, fromLane, toLane
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// Whether the permission admits the vehicle class: Allow when one of its words is the class,
// Disallow when none is, Unrestricted always.
bool permits_class(const LanePermission& permission, std::string_view vehicle_class);

// One crossing as written: its node, the ids of the edge pieces it lies across (the last piece
// of an edge ending at the node, else the first; ascending), and the crossing.
struct CrossingRow {
  std::string node;
  std::vector<std::string> edges;
  const SumoCrossing* crossing = nullptr;
};

// Sorted by node, then by the piece ids element by element.
std::vector<CrossingRow> crossing_rows(const SumoNetwork& network);

// ("from", the from edge's last piece), ("to", the to edge's id), ("fromLane", n),
// ("toLane", n).
std::array<std::pair<std::string_view, std::string>, 4> connection_attributes(
    const std::vector<SumoEdge>& edges, const ConnectionKey& key);

// The edges, ascending, that start no connection (not in `from_edges`), carry a lane that is
// not a footway, and end at a node of the network, a dead end included: the converter must
// not guess their connections.
std::vector<std::uint64_t> unconnected_edges(const SumoNetwork& network,
                                             const std::set<std::uint64_t>& from_edges);

// (from edge, to edge) of every connection, in key order, whose two lanes admit "passenger";
// once per qualifying lane pair.
std::vector<std::pair<std::uint64_t, std::uint64_t>> passenger_edge_pairs(
    const SumoNetwork& network);

// Every written lane with its SUMO lane id "{edge}_{index}" (the id of its edge's first
// piece), in edge and lane order, each followed by the short sections' lanes merged into it.
std::vector<std::pair<core::LaneId, std::string>> sumo_lane_id_pairs(const SumoNetwork& network);

// The edge index of each written lane of the first list, then of the second; repeats stay.
std::vector<std::uint64_t> right_of_way_edges(const SumoNetwork& network,
                                              std::span<const core::LaneId> first,
                                              std::span<const core::LaneId> second);

// For each light of each traffic-light rule that names no traffic light: "{} (missing)" or
// "{} (a {})" with the object's kind word.
std::vector<std::string> describe_rule_objects(const core::Map& map);

// The network's PROJ text and the offset from map coordinates to it.
struct ProjParameter {
  std::string text;
  double x = 0;
  double y = 0;

  friend bool operator==(const ProjParameter&, const ProjParameter&) = default;
};

// A read map on a grid of its own: the grid's text and no offset. UTM maps: the zone's text
// (" +south" south of the equator) and minus the origin's easting and northing; Georeference
// when the origin is outside the UTM band. Other maps: a transverse Mercator centred on the
// origin, scaled by 1 + h / R with R the Gaussian radius there.
support::Result<ProjParameter, SumoError> proj_parameter(const core::Map& map);

}  // namespace korvane::sumo
