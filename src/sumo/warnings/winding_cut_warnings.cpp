#include "sumo/warnings/winding_cut_warnings.hpp"

#include <cstddef>
#include <map>
#include <utility>

#include "sumo/warnings/warning_text.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

// A road's edges written in pieces, in edge order, and whether one of them starts and ends at
// one node.
struct CutRoad {
  std::vector<const SumoEdge*> edges;
  bool ring = false;
};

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
  std::map<core::RoadId, CutRoad> cut;
  for (const SumoEdge& edge : network.edges) {
    if (edge.pieces.size() < 2) continue;
    auto [at, added] = cut.try_emplace(edge.road);
    if (added) order.push_back(edge.road);
    at->second.edges.push_back(&edge);
    at->second.ring = at->second.ring || edge.from == edge.to;
  }
  std::vector<std::string> out;
  out.reserve(order.size());
  for (const core::RoadId& road : order) {
    const CutRoad& r = cut.at(road);
    const std::size_t n = r.edges.size();
    std::string listed;
    for (const SumoEdge* edge : r.edges) {
      if (!listed.empty()) listed += "; ";
      listed += pieces_of(*edge);
    }
    out.push_back(support::format(
        "{} {}, which one SUMO edge cannot hold: whatever the curve lateral acceleration, {} cut "
        "where {} turned through each half turn, into two pieces at least, each written as an "
        "edge of its own, the first keeping the edge's id and the others named \"<edge>.p1\", "
        "\"<edge>.p2\" and so on: {}. sumo_lane_ids() names each of its lanes on the first "
        "piece of its edge, where its traffic enters, and the later pieces carry it at the same "
        "index",
        road, r.ring ? "starts and ends at one node" : "winds round over itself",
        support::of_count(n, "its edge is", "its edges are"),
        support::of_count(n, "it has", "they have"), listed));
  }
  return out;
}

}  // namespace korvane::sumo
