/*
 * Names the lanes whose length changed at their nodes' outlines: those cut short there and those
 * drawn on to reach the outline. Each group is collected in edge and lane order and gives at most
 * one sentence, the short lanes first.
 */
#include "sumo/warnings/node_cut_warnings.hpp"

#include <cstddef>

#include "export/short_lanes.hpp"
#include "sumo/warnings/built_lanes.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::vector<std::string> node_cut_sentences(std::span<const std::vector<BuiltLane>> built) {
  exports::ShortLanes short_lanes, longer;
  for (const std::vector<BuiltLane>& edge : built) {
    for (const BuiltLane& lane : edge) {
      // A tie counts as a cut: with 2 m lost to each cause the lane is named here, since
      // lane_fold_sentences asks for written_off to be strictly greater.
      if (lane.built_short() && lane.cut >= lane.written_off) {
        short_lanes.list(lane.lane->lane, lane.length - lane.line(), lane.length);
      } else if (lane.built_longer()) {
        // The map's length and the built one are passed as they are, not their difference as for
        // short lanes.
        longer.list_built(lane.lane->lane, lane.length, lane.line());
      }
    }
  }
  std::vector<std::string> out;
  if (const std::size_t n = short_lanes.count; n > 0) {
    out.push_back(support::format(
        "netconvert cuts a lane where its line crosses its node's outline, and the outlines "
        "reach some 3 m and 5 % of its length or more along {}, where a junction's connecting "
        "road lies over a road it joins, a joint's roads lie over one another or a lane folds "
        "back near its end as the file has it, so {} built that much short: {}",
        support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"),
        short_lanes.listed));
  }
  if (const std::size_t n = longer.count; n > 0) {
    out.push_back(support::format(
        "netconvert draws a lane whose line stops short of its node's outline on to it, and the "
        "outlines lie some 3 m and 5 % of its length or more beyond the ends of {}, so {} built "
        "that much longer: {}",
        support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"),
        longer.listed));
  }
  return out;
}

}  // namespace korvane::sumo
