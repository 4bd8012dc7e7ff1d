// A section's frames where it starts or ends on a joint of the plan view.
//
//   frames_off_jumps(frames, 40, 80)   the frames from s=40 to s=80, at a jump at either end
//                                       only the sample of the piece on the section's side
//   frames_with_ends(frames, 40, 80, start, end)   the same frames, starting on the frame
//                                       `start` and then its own, ending on the frame `end`
//                                       in place of its own
#pragma once

#include <optional>

#include "core/geometry/frames.hpp"

namespace korvane::opendrive {

// The frames of a section that starts or ends on a jump of the plan view (two samples at one
// station: where the piece before ends, then where the next one starts) without the first of
// the two there: at that station the file's lanes lie on the piece starting there, so the
// section's lanes neither start nor end by stepping back or forth across the jump (a short one
// would fold). Nothing for a section on no jump, laid on all the frames. A jump within a
// section keeps both samples.
std::optional<core::RoadFrames> frames_off_jumps(const core::RoadFrames& frames, double start,
                                                 double end);

// The section's frames as frames_off_jumps takes them, with `at_start` (one frame) ahead of
// its own at its start station when given (its lanes step from that frame to the section's
// own there), and `at_end` (one frame) in place of its own at its end station when given.
core::RoadFrames frames_with_ends(const core::RoadFrames& frames, double start, double end,
                                  const std::optional<core::RoadFrames>& at_start,
                                  const std::optional<core::RoadFrames>& at_end);

}  // namespace korvane::opendrive
