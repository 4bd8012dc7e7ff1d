/*
 * Names the lanes built short mainly because writing their line left a fold or step out, in one
 * sentence for the whole network.
 */
#include "sumo/warnings/lane_fold_warnings.hpp"

#include "export/short_lanes.hpp"
#include "sumo/warnings/built_lanes.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::vector<std::string> lane_fold_sentences(std::span<const std::vector<BuiltLane>> built) {
  exports::ShortLanes short_lanes;
  for (const std::vector<BuiltLane>& edge : built) {
    for (const BuiltLane& lane : edge) {
      // node_cut_sentences takes the short lanes whose cut is at least written_off, so a lane is
      // named by one of the two; the tests need to change together.
      if (lane.built_short() && lane.written_off > lane.cut) {
        // Both causes are in the figure: 19.9 m built as 16.3 m lists 3.6 m.
        short_lanes.list(lane.lane->lane, lane.length - lane.line(), lane.length);
      }
    }
  }
  const std::size_t n = short_lanes.count;
  if (n == 0) return {};
  return {support::format(
      "where the plan view turns more tightly than a lane lies from its reference line (at a "
      "joint of two pieces, or round a bend), the lane's line as the file has it folds back on "
      "itself (or steps back at the joint, or zig-zags between points less than 0.1 m apart, "
      "which netconvert merges); the export leaves the fold out of {}, so {} built that much "
      "short (with what the nodes' outlines cut off): {}",
      support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"), short_lanes.listed)};
}

}  // namespace korvane::sumo
