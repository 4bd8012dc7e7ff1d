// The roads of the carriageway pieces.
#pragma once

#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Names every piece "{carriageway}_{index}" and makes it a road, carriageway by carriageway:
// points every 5 m at most along the carriageway's inner edge at the corridor's height, its
// cross-sections with their speed-change lanes, and a direct link from each piece to the
// next where their stations meet. A line over the point limit refuses the plan.
support::Result<void, CorridorError> lay_piece_roads(PlanContext& ctx);

}  // namespace korvane::environment
