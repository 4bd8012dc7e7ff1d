// The planning entry: a corridor as described, with the town it captured, into a plan.
#pragma once

#include "core/map/metadata.hpp"
#include "corridors/plan/corridor_plan.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Without `urban`, the planner's plan of the corridor. With it, the corridor is checked, its town
// stretches (urban_stretches) join a copy's stretches of the `urban` kind unless a
// stretch of the other kind given by hand overlaps them (dropped, with a note), that list
// is merged where its stretches overlap or touch, and the copy, `urban` cleared, is
// planned. The notes of the town come first, then the planner's. The corridor is not changed.
support::Result<CorridorPlanData, CorridorError> plan_corridor(const CorridorSpec& spec,
                                                               core::Handedness handedness,
                                                               const TownFeatures& town);

}  // namespace korvane::environment
