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

// How much crossroad either side of a terminal its junction takes. With the slip roads
// ending 20 m from the crossroad along the carriageway, every turn through the terminal has
// legs of some 18 m each way, which keeps its cubic's radius at 10 m or more; more beside a
// parclo's loop, which starts 6.25 m nearer the motorway than its terminal.
double diamond_terminal_half(InterchangeKind kind);

// Every terminal in crossroad order: the junction "{slug}_{side}", the crossroad's link
// through it, an off and an on slip road between the carriageway of its side and the
// crossroad either side of it (a parclo's off slip road drawn out for its loop, and the loop
// itself), the lane movements, and a stop line with a light or a right of way on the
// off slip road and, under signal control, on each crossroad approach.
support::Result<void, CorridorError> lay_diamond_terminals(
    PlanContext& ctx, const SampledLineIndex& index, const InterchangeCrossing& x,
    const CrossroadProfile& profile, const CrossroadPieces& pieces, PlanInterchange& record);

}  // namespace korvane::environment
