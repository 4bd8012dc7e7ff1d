// Every slip request becomes its nose junction, the lane movements through it and, but for
// the nose-only kinds, its slip road.
#pragma once

#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// In request order, after the pieces are roads: the junction "{corridor slug}_{slip road}",
// the slip road at the ramp standard with a note when it climbs more than 7 %, every
// driving lane of the piece before into the piece after, and the slip road's lane into the
// acceleration lane or out of the deceleration lane. The junction also joins every
// interchange that names the slip road among its roads.
support::Result<void, CorridorError> lay_slip_requests(PlanContext& ctx);

}  // namespace korvane::environment
