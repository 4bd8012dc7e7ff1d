// The SUMO warning on lanes whose line as the file has it steps back at a turning joint, folds
// back on itself where the plan view turns (at a joint or round a bend) more tightly than the
// lane lies from the reference line, or zig-zags between points under 0.1 m apart: the export
// leaves the step and the fold out (export/lane_line.hpp, export/shape_folds.hpp) and
// netconvert merges the points, and the lane is built that much short of the map's. A lane is
// named where its line as built (built_lanes.hpp) is some 3 m and 5 % of its length or more
// short of the map lane, writing it taking more than the cuts at its nodes, with all it loses.
// A lane whose line runs on, however far it turns (a loop ramp), loses nothing by writing.
//
//   "where the plan view turns more tightly than a lane lies from its reference line (at a
//    joint of two pieces, or round a bend), the lane's line as the file has it folds back on
//    itself (or steps back at the joint, or zig-zags between points less than 0.1 m apart,
//    which netconvert merges); the export leaves the fold out of 1 lane, so it is built that
//    much short (with what the nodes' outlines cut off): lane/w645264583_0/0 (3.6 m of 19.9 m)"
#pragma once

#include <span>
#include <string>
#include <vector>

#include "sumo/warnings/built_lanes.hpp"

namespace korvane::sumo {

// One sentence naming every such lane of `built` (built_lanes) in edge and lane order; none
// where there is none.
std::vector<std::string> lane_fold_sentences(std::span<const std::vector<BuiltLane>> built);

}  // namespace korvane::sumo
