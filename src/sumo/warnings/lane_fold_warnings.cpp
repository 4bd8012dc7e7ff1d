#include "sumo/warnings/lane_fold_warnings.hpp"

#include <algorithm>
#include <cstddef>

#include "sumo/polyline_measures.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

// A lane is named where its fold takes more than this off it, metres, and more than
// kNamedShare of the map lane's length.
constexpr double kNamedFold = 3.0;
constexpr double kNamedShare = 0.05;

}  // namespace

std::vector<std::string> lane_fold_sentences(const SumoNetwork& network) {
  std::string listed;
  std::size_t n = 0;
  for (const SumoEdge& edge : network.edges) {
    for (const SumoLane& lane : edge.lanes) {
      const double length = plan_length(lane.shape) + lane.unfolded;
      if (!(lane.unfolded > std::max(kNamedFold, kNamedShare * length))) continue;
      if (!listed.empty()) listed += ", ";
      listed += support::format("{} ({:.1} m of {:.1} m)", lane.lane, lane.unfolded, length);
      ++n;
    }
  }
  if (n == 0) return {};
  return {support::format(
      "where a road's plan-view pieces meet turned more tightly than a lane lies from its "
      "reference line, the lane's line as the file has it folds round behind the joint; the "
      "export leaves the fold out of {}, so {} built that much short: {}",
      support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"), listed)};
}

}  // namespace korvane::sumo
