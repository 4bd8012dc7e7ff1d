// The SUMO warning on lanes driven at a length far off their own: SUMO gives every lane of an
// edge one length, the mean of its lanes' lines as netconvert builds them, so on a curved road
// of several lanes the inner lanes are driven longer than they are and the outer ones shorter.
// A lane is named where that length is some 3 m and 5 % or more off the map lane's (in 3-D),
// unless its line as built is too and lies within half a metre of it (the lanes built short at their nodes or
// folds are named with their lines by node_cut_warnings.hpp and lane_fold_warnings.hpp).
//
//   "SUMO drives every lane of an edge at one length, the mean of its lanes' lines, so 1 lane
//    of an edge whose lanes differ in length (a curve's inner and outer lanes) is driven more
//    than some 3 m and 5 % off its own length: lane/r1/5 (141.8 m driven as 132.0 m)"
#pragma once

#include <span>
#include <string>
#include <vector>

#include "sumo/warnings/built_lanes.hpp"

namespace korvane::sumo {

// One sentence naming every such lane of `built` (built_lanes) in edge and lane order; none
// where there is none.
std::vector<std::string> driven_length_sentences(std::span<const std::vector<BuiltLane>> built);

}  // namespace korvane::sumo
