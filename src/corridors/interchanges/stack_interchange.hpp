// A stack: another motorway, drawn by the crossroad, crosses through on a viaduct, with a
// flyover or a direct ramp for every turn.
#pragma once

#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/sampled_line_index.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Makes the crossroad a motorway of its own ("{slug}_branch"), lifts it a level over the
// corridor, lays the eight ramps at the interchange's reach (refusing, with the reach that
// would do, when only a longer one works), plans the branch with the ramps' noses on it,
// and merges that plan into this one, keeping of the branch's structures only what passes
// over the corridor and 5 m beyond.
support::Result<void, CorridorError> stack_interchange(PlanContext& ctx,
                                                       const SampledLineIndex& index,
                                                       const InterchangeCrossing& x);

}  // namespace korvane::environment
