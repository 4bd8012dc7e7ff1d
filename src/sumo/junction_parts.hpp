// Where the roads linked to each junction end, and the SUMO node each of those road ends takes.
// Most junctions are one place, whose node is "j_{junction}". But a junction's roads may end in
// places too far apart for one node: a file's junction that holds two crossings 200 m apart, a
// direct junction whose roads join at two places, a road end that names a junction which reads
// its movements at the road's other end. netconvert draws a node's outline round the ends of
// all its edges, over whatever lies between them, and builds the lanes it covers short by as
// much. So a junction's road ends are grouped into parts, each a node of its own:
// - road ends a movement of the junction joins (through its connecting roads, one into the
//   next, or directly) are one part, whatever road runs between them: a loop, a teardrop or a
//   roundabout's ring whose two ends meet the junction, a short piece across its middle
//   between two of its connecting roads, a file's main line running on from a road that ends
//   at the junction back into it. Such a road keeps its edges where it leaves the node's
//   outline, cut where it comes back to its node (node_passes.hpp), so that every movement
//   into and out of it is a connection; one lying inside the outline is taken into the node
//   (inner_roads.hpp);
// - two such parts whose areas (the convex hulls of their road ends and their connecting roads'
//   lanes across their width) come within kPartsApart of each other are one;
// - a road end no movement of the junction reaches joins the nearest part within kLoneReach
//   (a road running between them aside); where there is none and the junction's connecting
//   roads lie farther than kLoneReach from it, the end is no part of the junction at all: its
//   node is its own dead end, named as an unlinked end's ("n_{road}_{end}").
// The part with the most road ends (of equals, the one whose first end comes first in road
// order, a road's start before its end) takes the node "j_{junction}"; every other part
// "j_{junction}.{k}", k = 1, 2, ... in the order of their first ends (a number that would give
// another junction's name is passed over). A junction of one part has its node where
// road_end_node (nodes.hpp) has always put it; the node of each of several parts stands where
// that part's approaches meet, where that lies within the part's area, else at the middle of
// its road ends.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_names.hpp"

namespace korvane::sumo {

// How near two parts of a junction that movements pass come before they are one part, metres:
// farther apart, one outline round both would lie over whatever lies between them.
inline constexpr double kPartsApart = 15.0;
// How near a road end no movement reaches must lie to a part, or to the junction's connecting
// roads, to belong to the junction, metres.
inline constexpr double kLoneReach = 15.0;

// The node one road end linked to a junction takes.
struct JunctionPlace {
  std::string node;
  core::Point3 position;
  // The junction the node stands for; none for an end that is no part of its junction.
  std::optional<core::JunctionId> junction;
};

// A road end linked to a junction that is no part of it: how far it lies from the junction's
// connecting roads, metres.
struct StrayEnd {
  core::RoadEndpoint end;
  core::JunctionId junction;
  double distance = 0;
  std::string node;

  friend bool operator==(const StrayEnd&, const StrayEnd&) = default;
};

struct JunctionParts {
  std::vector<JunctionPlace> places;
  // Each road's start and end: its place, where that end is linked to a junction.
  std::unordered_map<core::RoadId, std::array<std::optional<std::size_t>, 2>> place_of;
  std::vector<StrayEnd> strays;  // in road order

  // The place of the road's end; none where that end is not linked to a junction.
  const JunctionPlace* at(const core::RoadId& road, core::End end) const;
};

// The parts of every junction a road outside a junction is linked to; the junctions' names
// `names` gives, the connecting roads' lanes sampled at `step`. Cannot fail: a lane that cannot
// be sampled covers nothing.
JunctionParts junction_parts(const core::Map& map, const SumoNames& names, double step);

}  // namespace korvane::sumo
