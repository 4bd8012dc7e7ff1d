// The interchanges of a corridor, in the order the caller added them: their crossroad
// pieces, ramps or slip requests, junctions, connections, signals and records.
#pragma once

#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

support::Result<void, CorridorError> plan_interchanges(PlanContext& ctx);

}  // namespace korvane::environment
