// A lane's line as an export writes it, with no fold (a SUMO lane's or edge's shape, a GPUDrive
// lane). Where a road's plan-view pieces meet turned more tightly than a lane lies from its
// reference line, the lane's own line curls round behind itself: it runs back against its way
// and comes forward across its own track, or turns back at a tip and out again; a chain of such
// joints close together folds it back at each; and a lane reaching past the centre of a bend
// tighter than it is wide (as a file may have it) loops or turns back there, within a few
// centimetres. netconvert keeps such a shape and its lane turns back there; a GPUDrive agent
// following the line would turn round.
//
//   unfolded_line(line, same_point)
//                        the line with every fold (a turn of more than kFoldAngle between two
//                        steps, points under `same_point` apart in plan taken as one: by
//                        default kFoldSamePoint, as netconvert takes them) taken out:
//                        a loop is cut at the line's crossing with itself within kFoldLoopReach
//                        of the fold on either side, a tip with no such crossing loses its
//                        point. A line without a fold comes back as it was; the two ends
//                        always stay.
//   fold_loss(line, unfolded)
//                        what writing took off `line` (`unfolded` the line written: unfolded_line
//                        of it, or of lane_line of it): the plan metres `unfolded` is shorter by
//                        (never below 0) and the plan length of `line`; both 0 where it is
//                        written as it is, measured only where it is not.
//
// Points are compared in plan; a crossing's height is the later step's there.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::exports {

inline constexpr double kFoldAngle = 2.0943951023931953;  // radians, 120 degrees
inline constexpr double kFoldSamePoint = 0.1;     // metres in plan, as netconvert merges points
inline constexpr double kFoldLoopReach = 20.0;    // metres along the line

// The line as netconvert keeps it: points closer than `same_point` in plan to the last one
// kept dropped, the line's last point standing for the one kept before it when the two are
// that close (a line zig-zagging between points that close is built that much shorter).
std::vector<core::Point3> merged_line(std::span<const core::Point3> line,
                                      double same_point = kFoldSamePoint);

std::vector<core::Point3> unfolded_line(std::span<const core::Point3> line,
                                        double same_point = kFoldSamePoint);

struct FoldLoss {
  double lost = 0;
  double length = 0;
};
FoldLoss fold_loss(std::span<const core::Point3> line, std::span<const core::Point3> unfolded);

}  // namespace korvane::exports
