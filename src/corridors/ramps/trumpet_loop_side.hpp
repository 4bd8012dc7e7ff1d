// The side of a trumpet its crossroad stops on: one loop, and an on ramp turning round it.
#pragma once

#include "corridors/ramps/loop_side.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Both meet the crossroad at the stem, past the crossing structure of half-length
// `structure_half` and clear of the loop's first turn. The on ramp's U-turn widens from
// 57.75 m a metre at a time until the ramp keeps R_loop + 2 m from the loop's arc centres,
// for 5000 m at most; a search that runs out is refused with no name in front.
support::Result<LoopSide, CorridorError> trumpet_loop_side(const QuadrantSite& site,
                                                           double structure_half);

}  // namespace korvane::environment
