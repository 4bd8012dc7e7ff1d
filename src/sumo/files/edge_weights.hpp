// The edge-weight files for trip generation ("src", "dst", "via"): every written piece weighs
// its length where its edge lies in the main group of passenger movements and has such a
// movement out of it (src), into it (dst) or both (via), else 0.
//
// The movements are the connections whose two lanes admit "passenger" and the consecutive
// parts of one road in one direction, both passenger-open; they join edges into groups
// (union-find, the smaller root kept), and the main group is the one of the greatest total
// lane length among the edges that have a movement (the group met first wins a tie).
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

// (src, dst) of every edge, in edge order: both clear outside the main group.
struct WeightFlags {
  bool src = false;
  bool dst = false;

  friend bool operator==(const WeightFlags&, const WeightFlags&) = default;
};
std::vector<WeightFlags> weight_flags(const SumoNetwork& network);

// One file: interval `interval_id` from 0 to 1, one `edge` row per piece of every edge: its
// length (at least 0.001) where `weighted` holds for its edge's flags, else 0.
FileText write_edge_weights(const std::vector<SumoEdge>& edges,
                            const std::vector<WeightFlags>& flags, std::string_view interval_id,
                            const std::function<bool(const WeightFlags&)>& weighted);

}  // namespace korvane::sumo
