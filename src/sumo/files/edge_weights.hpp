// The edge-weight files for trip generation ("src", "dst", "via"): every written piece weighs
// its length where its edge can start (src), end (dst) or be an intermediate point of (via) a
// trip the network can drive, else 0.
//
// The movements are the connections whose two lanes admit "passenger": consecutive parts of
// one road the network does not connect are not joined in SUMO either, since the connection
// file deletes the connections netconvert would guess there. Over the directed graph they make,
// the hub is the strongly connected group through which the greatest mass of trips runs.
// Trips start on every edge from which the hub can be reached and end on every edge it
// reaches, so they start and end all over the network (an edge that runs only into a dead end
// starts none); the hub's own edges are the intermediate points. So every trip drawn from the
// src weights to the dst weights (through the via weights) can be driven, and no U-turn the
// network forbids is ever needed. The edges of a movement count; on a map of separate roads,
// every passenger-open edge, and the hub is the longest, a trip along it its own.
//
// The files carry no schema attributes: SUMO's meandata schema declares neither the root
// `edgedata` nor a `value`, so a reader that validates would refuse them; without a schema
// SUMO reads them unchecked, as randomTrips.py writes its own weights.
#pragma once

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// (src, dst, via) of every edge, in edge order: all clear on an edge no trip can use.
struct WeightFlags {
  bool src = false;
  bool dst = false;
  bool via = false;

  friend bool operator==(const WeightFlags&, const WeightFlags&) = default;
};
std::vector<WeightFlags> weight_flags(const SumoNetwork& network);

// One file: interval `interval_id` from 0 to 1, one `edge` row per piece of every edge: its
// length (at least 0.001) where `weighted` holds for its edge's flags, else 0.
FileText write_edge_weights(const std::vector<SumoEdge>& edges,
                            const std::vector<WeightFlags>& flags, std::string_view interval_id,
                            const std::function<bool(const WeightFlags&)>& weighted);

}  // namespace korvane::sumo
