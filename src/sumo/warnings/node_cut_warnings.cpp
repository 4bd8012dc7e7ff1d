#include "sumo/warnings/node_cut_warnings.hpp"

#include <cstddef>

#include "export/short_lanes.hpp"
#include "sumo/warnings/built_lanes.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

std::vector<std::string> node_cut_sentences(const SumoNetwork& network) {
  exports::ShortLanes short_lanes, drawn_lanes;
  for (const std::vector<BuiltLane>& edge : built_lanes(network)) {
    for (const BuiltLane& lane : edge) {
      if (!built_off(lane.line(), lane.length)) continue;
      if (lane.line() > lane.length && lane.drawn > 0) {
        drawn_lanes.list_built(lane.lane->lane, lane.length, lane.line());
      } else if (lane.line() < lane.length && lane.cut >= lane.written_off && lane.cut > 0) {
        short_lanes.list(lane.lane->lane, lane.length - lane.line(), lane.length);
      }
    }
  }
  std::vector<std::string> out;
  if (const std::size_t n = drawn_lanes.count; n > 0) {
    out.push_back(support::format(
        "where a lane ends short of its node's outline (a junction's outline that leaves the "
        "lane's mouth out), netconvert draws the lane's end on straight to the outline, so {} "
        "built some 3 m and 5 % of {} length or more longer than the map's: {}",
        support::counted(n, "lane is", "lanes are"), support::of_count(n, "its", "their"),
        drawn_lanes.listed));
  }
  const std::size_t n = short_lanes.count;
  if (n == 0) return out;
  out.push_back(support::format(
      "netconvert cuts a lane where its line crosses its node's outline, and the outlines reach "
      "some 3 m and 5 % of its length or more along {}, where a junction's connecting road lies "
      "over a road it joins, a joint's roads lie over one another or a lane folds back near its "
      "end as the file has it, so {} built that much short: {}",
      support::counted(n, "lane", "lanes"), support::of_count(n, "it is", "they are"),
      short_lanes.listed));
  return out;
}

}  // namespace korvane::sumo
