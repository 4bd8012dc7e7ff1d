#include "sumo/warnings/node_cut_warnings.hpp"

#include <cstddef>

#include "export/short_lanes.hpp"
#include "sumo/connection_ends.hpp"
#include "sumo/polyline_measures.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::vector<std::string> node_cut_sentences(const SumoNetwork& network) {
  exports::ShortLanes short_lanes;
  for (std::size_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    for (std::size_t l = 0; l < edge.lanes.size(); ++l) {
      const LaneSlot slot{e, l};
      const double cut = node_cut(network, slot, false) + node_cut(network, slot, true);
      short_lanes.add(edge.lanes[l].lane, cut, plan_length(edge.lanes[l].shape));
    }
  }
  const std::size_t n = short_lanes.count;
  if (n == 0) return {};
  return {support::format(
      "netconvert cuts a lane where its line crosses its node's outline, and the outlines reach "
      "more than 3 m and 5 % of its length along {}, where a junction's connecting road lies "
      "over a road it joins or a lane folds back near its end as the file has it, so {} built "
      "that much short: {}",
      support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"), short_lanes.listed)};
}

}  // namespace korvane::sumo
