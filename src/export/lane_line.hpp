// A lane written as one line where the plan view turns at a joint of two pieces. The map lays
// each piece's lanes on that piece's own frame up to the joint and steps across to the next
// piece's there: on the outside of the turn the step runs on, across a gap; on the inside it
// runs back against the lane's way. A line written for a lane never runs back: on the inside
// each piece's run is cut where it meets the next one's (their crossing point), on the outside
// the gap stays bridged by the step, as offset lines are joined at a corner.
//
//   lane_runs(line)    the line split at every step back (one segment, a step sampled in
//                      pieces, or a few each running back, the first the longest and none
//                      running back against it, as the next piece's run does past a turn of
//                      more than a right angle) that runs against the line's way on both
//                      sides, that way taken both next to the step and over a stretch as long
//                      as the step (or what there is of the line there), past any width step
//                      within that stretch: one run per piece, the step's own points left out.
//                      A line that starts or ends at the step (a lane section starting or
//                      ending at the joint) has one side to judge by
//   joined_runs(runs)  the runs joined again, the way each comes into its joint taken on that
//                      run alone: cut at their crossing within reach of the joint, or, where
//                      they do not cross (a width that steps at the joint too), both cut where
//                      they come level along the joint's way and bridged across; the bridge
//                      takes in a width step beside it that would step back across it. A first
//                      or last run too short to come level (a section that starts or ends at
//                      the joint or just beside it) is left out
//   lane_line(line)    both; a line without such a step comes back as it was, save that a
//                      stretch shorter than a centimetre between a width step and a joint is
//                      taken into the width step (the lines are written to the millimetre); so
//                      does one the runs joined would leave without a length
//
//   append_line(line, next)
//                      a line that follows another (the next lane of a route, the next lane of
//                      a movement through a junction) appended to it: as it is, save where its
//                      start steps back against the way both lines run there (the lanes a
//                      movement joins lying apart); then the two are joined as a lane's runs
//                      are, cut at their crossing or bridged where they come level, neither
//                      left out however short
//
// A width step (a step square to the line's way beyond it, over as long a stretch as the step
// where the line runs on there without stepping back) never stands for the line's way, and the
// runs are not cut on one. A run of a piece square to the way the line took before the joint
// it turned at is no width step. Points are compared in plan; heights follow the runs they lie on,
// and may carry any measure that runs along the line (a route's length, say) instead.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::exports {

std::vector<std::vector<core::Point3>> lane_runs(std::span<const core::Point3> line);

std::vector<core::Point3> joined_runs(std::span<const std::vector<core::Point3>> runs);

std::vector<core::Point3> lane_line(std::span<const core::Point3> line);

void append_line(std::vector<core::Point3>& line, std::span<const core::Point3> next);

}  // namespace korvane::exports
