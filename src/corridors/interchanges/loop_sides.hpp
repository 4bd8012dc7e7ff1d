// The two motorway sides of a trumpet or a cloverleaf, each laid out in its local frame.
#pragma once

#include <vector>

#include "corridors/interchanges/crossroad_profile.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/ramps/loop_side.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Left then right. A cloverleaf's sides are its quadrants; a trumpet's open side has plain
// slip roads and its other side the loop and the on ramp round it, stopping the crossroad
// at the stem. A layout's refusal comes with the interchange's name in front.
support::Result<std::vector<LoopSide>, CorridorError> loop_sides(const PlanContext& ctx,
                                                                 const InterchangeCrossing& x,
                                                                 const CrossroadProfile& profile);

}  // namespace korvane::environment
