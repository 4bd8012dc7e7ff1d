// A corridor plan put on a map description through the same editing operations a caller's
// own roads, junctions, connections, furniture, rules, structures and interchanges use.
#pragma once

#include <vector>

#include "core/description/map_description.hpp"
#include "core/ids/id.hpp"
#include "corridors/plan/corridor_plan.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/environment_desc.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Adds, in this order, the plan's roads ("{road}: {refusal}" for a road refused; repeated
// points dropped), its ground points, junctions, connections, signals (a stop line with a
// right of way or a light and its rule), structures and interchange records. The motorway
// roads enter `environment.corridor_roads` under the plan's name, the crossroad pieces
// `environment.plan_crossroads`, the ground points `environment.plan_ground_points`.
//
// A plan junction that was on the map before is refused as a duplicate identifier: the
// plan's links and movements would join a junction it does not own. Returns the roads'
// identifiers in plan order. On a refusal both records are left part-changed: the caller
// works on copies.
support::Result<std::vector<core::RoadId>, CorridorError> apply_corridor_plan(
    const CorridorPlanData& plan, core::MapDescription& description,
    EnvironmentSpec& environment);

}  // namespace korvane::environment
