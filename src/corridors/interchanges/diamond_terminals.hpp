// The terminals of a diamond, half diamond or parclo on its crossroad: the junctions, the
// slip roads as slip requests, the parclo's loops, the movements and the signals.
#pragma once

#include "corridors/interchanges/crossroad_pieces.hpp"
#include "corridors/interchanges/crossroad_profile.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/sampled_line_index.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Every terminal in crossroad order: the junction "{slug}_{side}", the crossroad's link
// through it, an off and an on slip road between the carriageway of its side and the
// crossroad 14 m either side of it (a parclo's off slip road drawn out for its loop, and the
// loop itself), the lane movements, and a stop line with a light or a right of way on the
// off slip road and, under signal control, on each crossroad approach.
support::Result<void, CorridorError> lay_diamond_terminals(
    PlanContext& ctx, const SampledLineIndex& index, const InterchangeCrossing& x,
    const CrossroadProfile& profile, const CrossroadPieces& pieces, PlanInterchange& record);

}  // namespace korvane::environment
