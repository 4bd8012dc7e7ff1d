#include "sumo/warnings/node_cut_warnings.hpp"

#include <algorithm>
#include <cstddef>

#include "sumo/connection_ends.hpp"
#include "sumo/polyline_measures.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

// A lane is named where its cuts take more than this off it, metres, and more than kNamedShare
// of its length.
constexpr double kNamedCut = 3.0;
constexpr double kNamedShare = 0.05;

}  // namespace

std::vector<std::string> node_cut_sentences(const SumoNetwork& network) {
  std::string listed;
  std::size_t n = 0;
  for (std::size_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    for (std::size_t l = 0; l < edge.lanes.size(); ++l) {
      const LaneSlot slot{e, l};
      const double cut = node_cut(network, slot, false) + node_cut(network, slot, true);
      const double length = plan_length(edge.lanes[l].shape);
      if (!(cut > std::max(kNamedCut, kNamedShare * length))) continue;
      if (!listed.empty()) listed += ", ";
      listed += support::format("{} ({:.1} m of {:.1} m)", edge.lanes[l].lane, cut, length);
      ++n;
    }
  }
  if (n == 0) return {};
  return {support::format(
      "netconvert cuts a lane where its line crosses its node's outline, and the outlines reach "
      "more than 3 m and 5 % of its length along {}, where a junction's connecting road lies "
      "over a road it joins or a lane folds back near its end as the file has it, so {} built "
      "that much short: {}",
      support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"), listed)};
}

}  // namespace korvane::sumo
