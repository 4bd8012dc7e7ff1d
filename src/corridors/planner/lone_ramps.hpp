// Lone slip roads and a branch motorway's flyover noses, turned into slip requests.
#pragma once

#include <span>

#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Each lone ramp, in the order added, as an open-end request named by its slug on the first
// carriageway of its side; a name with an empty slug refuses the plan.
support::Result<void, CorridorError> add_lone_ramps(PlanContext& ctx);

// Each flyover nose as a nose-only request on the first carriageway of its side that is no
// collector-distributor road.
void add_flyover_noses(PlanContext& ctx, std::span<const FlyoverNose> noses);

}  // namespace korvane::environment
