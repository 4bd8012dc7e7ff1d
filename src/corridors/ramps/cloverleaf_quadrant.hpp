// One motorway side of a cloverleaf: two loops, two outer slip roads, their terminals on the
// crossroad and the extent of the side's collector-distributor road.
#pragma once

#include "corridors/ramps/loop_side.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Searches the outer slip roads' crossroad end outward in steps of 1 m from where they
// could first meet it until both stay R_loop + 2 m clear of the loops, for 5000 m at most.
// Refuses a side whose ramps need more than the reach, or whose search ran out; the text
// has no name in front. The result's side is left to the caller.
support::Result<LoopSide, CorridorError> cloverleaf_quadrant(const QuadrantSite& site);

}  // namespace korvane::environment
