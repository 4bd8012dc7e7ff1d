/*
 * Words one sentence for each road that has an edge written in several pieces. A first pass over
 * the network's edges groups the cut ones by road and notes why they were cut; a second goes
 * through the roads and picks the wording from those notes. It reads the cuts already made in the
 * network and makes none itself.
 */
#include "sumo/warnings/winding_cut_warnings.hpp"

#include <cstddef>
#include <map>
#include <string_view>
#include <utility>

#include "sumo/warnings/warning_text.hpp"
#include "sumo/winding_cuts.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

// A road's edges written in pieces, in edge order; whether one of them starts and ends at one
// node, whether one winds round over itself, and whether one was cut more than its winding
// asks: where a piece passes a node of its own.
struct CutRoad {
  // Points into the network's own edges, so it holds while the caller's network lives and its edge
  // list is not changed.
  std::vector<const SumoEdge*> edges;
  bool ring = false;
  bool winds = false;
  bool passes = false;
};

constexpr std::string_view kLaneIdsOnFirstPiece =
    "sumo_lane_ids() names each of its lanes on the first piece of its edge, where its traffic "
    "enters, and the later pieces carry it at the same index";

// Gives text such as "e into e, e.p1". The views borrow the pieces' ids and are joined before the
// function returns.
std::string pieces_of(const SumoEdge& edge) {
  std::vector<std::string_view> ids;
  ids.reserve(edge.pieces.size());
  for (const EdgePiece& piece : edge.pieces) ids.emplace_back(piece.id);
  return support::format("{} into {}", edge.id, joined_list(ids));
}

}  // namespace

std::vector<std::string> winding_cut_sentences(const SumoNetwork& network) {
  // Roads in the order of their first cut edge.
  std::vector<core::RoadId> order;
  // The map sorts by road id, so `order` keeps the order of appearance beside it.
  std::map<core::RoadId, CutRoad> cut;
  for (const SumoEdge& edge : network.edges) {
    if (edge.pieces.size() < 2) continue;
    auto [at, added] = cut.try_emplace(edge.road);
    if (added) order.push_back(edge.road);
    at->second.edges.push_back(&edge);
    // Tells the causes apart: 3 pieces where the winding asks for 2 parts set winds and passes; 2
    // pieces with 1 part set passes alone.
    const std::size_t parts = edge_parts(edge);
    at->second.ring = at->second.ring || edge.from == edge.to;
    at->second.winds = at->second.winds || parts > 1;
    at->second.passes = at->second.passes || edge.pieces.size() > parts;
  }
  std::vector<std::string> out;
  out.reserve(order.size());
  for (const core::RoadId& road : order) {
    const CutRoad& r = cut.at(road);
    const std::size_t n = r.edges.size();
    // Edges are parted by "; " because the pieces within each are already parted by ", ".
    std::string listed;
    for (const SumoEdge* edge : r.edges) {
      if (!listed.empty()) listed += "; ";
      listed += pieces_of(*edge);
    }
    // From here to the end of the loop body `cut` is this wording and hides the map, which is why
    // the road was looked up first.
    const std::string_view cut = support::of_count(n, "its edge is", "its edges are");
    const std::string_view they = support::of_count(n, "it passes", "they pass");
    // Neither a ring nor winding leaves passing a node as the cause, as edges with fewer than 2
    // pieces were skipped. Below, a road that is both ring and winding is told as a ring.
    if (!r.ring && !r.winds) {
      out.push_back(support::format(
          "{} passes over or close beside a node it starts or ends at, where netconvert would "
          "cut its lanes short: whatever the curve lateral acceleration, {} cut between where "
          "{} the node and the node, each piece written as an edge of its own, the first "
          "keeping the edge's id and the others named \"<edge>.p1\", \"<edge>.p2\" and so on: "
          "{}. {}",
          road, cut, they, listed, kLaneIdsOnFirstPiece));
      continue;
    }
    out.push_back(support::format(
        "{} {}, which one SUMO edge cannot hold: whatever the curve lateral acceleration, {} cut "
        "where {} turned through each half turn, into two pieces at least{}, each written as an "
        "edge of its own, the first keeping the edge's id and the others named \"<edge>.p1\", "
        "\"<edge>.p2\" and so on: {}. {}",
        road, r.ring ? "starts and ends at one node" : "winds round over itself", cut,
        support::of_count(n, "it has", "they have"),
        r.passes ? ", and again where a piece passes over or close beside a node it starts or "
                   "ends at"
                 : "",
        listed, kLaneIdsOnFirstPiece));
  }
  return out;
}

}  // namespace korvane::sumo
