// The SUMO warning on lanes netconvert builds short at their nodes' outlines, read off the
// network built without an acceleration (sumo_warnings builds it once). netconvert cuts a lane
// where its line crosses its node's outline (outline_lines.hpp); where an outline
// reaches far along a lane (a junction's connecting road lying over a road it joins, a lane
// folding back near its end as the file has it), the lane is built that much short of the map's.
// A lane is named where its line as built (built_lanes.hpp) is some 3 m and 5 % of its length
// or more short of the map lane, the cuts at its two ends taking more than writing it did,
// with all it loses.
//
//   "netconvert cuts a lane where its line crosses its node's outline, and the outlines reach
//    some 3 m and 5 % of its length or more along 1 lane, where a junction's connecting road
//    lies over a road it joins, a joint's roads lie over one another or a lane folds back near
//    its end as the file has it, so it is built that much short: lane/7/1 (4.4 m of 11.2 m)"
#pragma once

#include <span>
#include <string>
#include <vector>

#include "sumo/warnings/built_lanes.hpp"

namespace korvane::sumo {

// One sentence naming every such lane of `built` (built_lanes) in edge and lane order; none
// where there is none.
std::vector<std::string> node_cut_sentences(std::span<const std::vector<BuiltLane>> built);

}  // namespace korvane::sumo
