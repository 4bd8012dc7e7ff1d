// A written lane's line as netconvert builds it between the outlines of its two nodes, for the
// warnings that name lanes built off their length (warnings/built_lanes.hpp) and for where the
// connections' shapes begin and end (connection_ends.hpp). netconvert takes the line
// as written, its points under 0.1 m apart merged (export/shape_folds.hpp, merged_line), every
// position rounded to the centimetre as it writes them, then:
//
//   at its start node   where the line crosses the outline, it starts at the last crossing (no
//                       later than 0.1 m before its end; a crossing within 0.1 m of its start
//                       moves it not at all); where only the line drawn on past its ends (100 m
//                       each way, along its first and last steps) does, its first point is
//                       moved to that line's last crossing, which may lie past the lane's end
//                       where the outline does; else it stays as it is;
//   at its end node     the same, the line walked from its end: it ends at the first crossing;
//   then                a line left shorter than 0.1 m is the 0.2 m about the written line's
//                       middle, and one that now runs more than 135 degrees against the way
//                       the written line runs from end to end is the 0.2 m about the middle of
//                       its own two ends.
//
// A node without an outline of ours cuts nothing: netconvert draws its own there.
//
//   a lane (0, 0) -> (20, 0) ending at a node whose outline is the square x 14 .. 22,
//   y -5 .. 5 -> built (0, 0) -> (14, 0); one starting at (23, 0) at that node -> drawn back
//   to start at (22, 0)
#pragma once

#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::sumo {

// The line netconvert builds of `line` (already merged as it merges points) between a start
// node of outline `start` and an end node of outline `end` (either empty where the node has
// none of ours).
std::vector<core::Point3> line_between_outlines(std::span<const core::Point3> line,
                                                std::span<const core::Point3> start,
                                                std::span<const core::Point3> end);

}  // namespace korvane::sumo
