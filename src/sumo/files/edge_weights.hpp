// The edge-weight files for trip generation ("src", "dst", "via"): every written piece weighs
// its length where it may start (src), end (dst) or be an intermediate point of (via) a trip,
// else 0.
//
// The movements are the connections whose two lanes admit "passenger" (consecutive parts of
// one road the network does not connect are not joined in SUMO either, since the connection
// file deletes the connections netconvert would guess there) and the joins between the pieces
// of a passenger-open edge. In the largest connected group of pieces (movements taken both
// ways, measured by the length of its pieces), trips start on every piece with a movement out
// and end on every piece with a movement in, whatever cycles the network has: on a network
// without cycles too they start and end all over it. A start and an end drawn apart need not
// be joined by a route (a trip into a street and back out of it needs a U-turn the network
// may not have): randomTrips.py's --validate keeps only the trips duarouter can route.
// The via pieces are a strongly connected group that every start reaches and that reaches
// every end, so a trip through any number of them can be driven; where there is no such
// group (on a network without cycles, mostly) every via weight is 0. On a map of separate
// roads, the longest passenger-open one carries trips of its own.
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

// (src, dst, via) of every written piece, in network order (the edges in order, each edge's
// pieces in order): all clear on a piece no trip can use.
struct WeightFlags {
  bool src = false;
  bool dst = false;
  bool via = false;

  friend bool operator==(const WeightFlags&, const WeightFlags&) = default;
};
std::vector<WeightFlags> weight_flags(const SumoNetwork& network);

// One file: interval `interval_id` from 0 to 1, one `edge` row per piece of every edge: its
// length (at least 0.001) where `weighted` holds for the piece's flags, else 0.
FileText write_edge_weights(const std::vector<SumoEdge>& edges,
                            const std::vector<WeightFlags>& flags, std::string_view interval_id,
                            const std::function<bool(const WeightFlags&)>& weighted);

}  // namespace korvane::sumo
