// The ways by which traffic leaving a node comes back to it: along a road both of whose ends
// meet one junction, or a chain of roads joined end to end that does, running between two of
// the junction's arms. netconvert takes the node as the area round all its edges' ends, such a
// road inside it, so a movement onto the road goes on across the node along it, and one off it
// came across the node along it: a movement crossing the road crosses theirs (two movements
// swapping sides on two such roads, say, one straight into each).
//
// A lane is followed through the nodes that stand for no junction (joints of roads, a road's
// section starts) along every lane it leads to (or comes from), until a junction's node is
// reached; the lanes of the ways that reach the node they started from are kept. A way that
// goes farther than kFarthestEnd from the node (node_mouths.hpp) or through more than
// kReturnSteps lanes is no way inside the node.
//
//   const LaneLinks links = lane_links(network);
//   returning_ways(network, links, {to_edge, to_lane}, "j_1", true)  // the lanes onward
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/geometry/rings.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

inline constexpr std::size_t kReturnSteps = 16;

// A lane of the network: its edge's index and its index on the edge.
struct LaneRef {
  std::uint64_t edge = 0;
  std::uint64_t lane = 0;

  friend auto operator<=>(const LaneRef&, const LaneRef&) = default;
};

// The lanes each lane leads to and the lanes leading to it, through the registered connections.
struct LaneLinks {
  std::map<LaneRef, std::vector<LaneRef>> next;
  std::map<LaneRef, std::vector<LaneRef>> previous;
};

LaneLinks lane_links(const SumoNetwork& network);

// The plan lines of the lanes, `lane` first, by which traffic on it comes back to `node`
// (`onward`: `lane` leaves the node) or by which it left `node` before (`lane` enters the
// node); empty where no way does.
std::vector<std::vector<core::PlanPoint>> returning_ways(const SumoNetwork& network,
                                                         const LaneLinks& links, LaneRef lane,
                                                         std::string_view node, bool onward);

}  // namespace korvane::sumo
