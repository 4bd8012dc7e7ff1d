#include "sumo/warnings/lane_fold_warnings.hpp"

#include "export/short_lanes.hpp"
#include "sumo/polyline_measures.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::vector<std::string> lane_fold_sentences(const SumoNetwork& network) {
  exports::ShortLanes short_lanes;
  for (const SumoEdge& edge : network.edges) {
    for (const SumoLane& lane : edge.lanes) {
      short_lanes.add(lane.lane, lane.unfolded, plan_length(lane.shape) + lane.unfolded);
    }
  }
  const std::size_t n = short_lanes.count;
  if (n == 0) return {};
  return {support::format(
      "where a road's plan-view pieces meet turned more tightly than a lane lies from its "
      "reference line, the lane's line as the file has it folds round behind the joint; the "
      "export leaves the fold out of {}, so {} built that much short: {}",
      support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"), short_lanes.listed)};
}

}  // namespace korvane::sumo
