// A lane's or edge's shape with no fold. Where a road's plan-view pieces meet turned more
// tightly than a lane lies from its reference line, the lane's own line curls round behind
// itself: it runs back against its way and comes forward across its own track, or turns back
// at a tip and out again. netconvert keeps such a shape and its lane turns back there.
//
//   unfolded_line(line)  the line with every fold (a turn of more than kFoldAngle between two
//                        steps, points under kFoldSamePoint apart in plan taken as one) taken out:
//                        a loop is cut at the line's crossing with itself within kFoldLoopReach
//                        of the fold on either side, a tip with no such crossing loses its
//                        point. A line without a fold comes back as it was; the two ends
//                        always stay.
//
// Points are compared in plan; a crossing's height is the later step's there.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::sumo {

inline constexpr double kFoldAngle = 2.0943951023931953;  // radians, 120 degrees
inline constexpr double kFoldSamePoint = 0.1;  // metres in plan, as netconvert merges points
inline constexpr double kFoldLoopReach = 20.0;                // metres along the line

// The line as netconvert keeps it: points closer than kFoldSamePoint in plan to the last one
// kept dropped, the line's last point standing for the one kept before it when the two are
// that close (a line zig-zagging between points that close is built that much shorter).
std::vector<core::Point3> merged(std::span<const core::Point3> line);

std::vector<core::Point3> unfolded_line(std::span<const core::Point3> line);

}  // namespace korvane::sumo
