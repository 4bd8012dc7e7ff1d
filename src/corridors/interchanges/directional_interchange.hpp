// A directional interchange: another motorway, drawn by the crossroad, ends at the
// corridor with plain slip roads to the near carriageway and two stacked flyovers to the
// far one.
#pragma once

#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/sampled_line_index.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Lays the flyovers (directional_flyovers) with their viaducts, the near slip roads, the
// branch's two carriageways "{slug}_branch_in" and "{slug}_branch_out" along the crossroad
// from its far end to 20 m beyond the slip roads, the split and merge junctions with their
// movements, and the interchange record. The near slip roads' reach refusal comes without
// the interchange's name.
support::Result<void, CorridorError> directional_interchange(PlanContext& ctx,
                                                             const SampledLineIndex& index,
                                                             const InterchangeCrossing& x);

}  // namespace korvane::environment
