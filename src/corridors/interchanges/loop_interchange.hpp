// A trumpet or a cloverleaf laid out side by side turned into plan entries: terminal
// junctions, crossroad links, movements, collector-distributor roads, slip requests and
// the interchange record.
#pragma once

#include <span>

#include "corridors/interchanges/crossroad_pieces.hpp"
#include "corridors/interchanges/crossroad_profile.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/ramps/loop_side.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// For every terminal in crossroad order, the junction "{slug}_{side}_{terminal}", the link
// of its two pieces and a movement for each arm (all lanes of a direction where the crossroad
// stops, else its outermost); then for every side its collector-distributor carriageway
// (cloverleafs), with a nose-only request at either end, and a slip request per ramp.
// `record` holds the crossroad pieces' names; the ramps' follow and the record is added to
// the plan. A refusal leaves what was added to the caller, which drops the plan.
support::Result<void, CorridorError> assemble_loop_interchange(
    PlanContext& ctx, const InterchangeCrossing& x, const CrossroadProfile& profile,
    const CrossroadPieces& pieces, std::span<const LoopSide> sides, PlanInterchange record);

}  // namespace korvane::environment
