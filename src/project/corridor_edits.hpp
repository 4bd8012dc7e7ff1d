// Corridors on a project: what a corridor takes from the map when it is described, and a
// corridor's plan put on the map.
#pragma once

#include <vector>

#include "core/ids/id.hpp"
#include "corridors/plan/corridor_plan.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "project/project.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The corridor with the map's traffic side and, with `urban`, the town as the map has it
// now (environment::find_town_stretches). Changes nothing; the project is one made here.
environment::CorridorSpec corridor_on_map(const Project& project,
                                          environment::CorridorSpec corridor);

// Refuses a corridor whose normalised name is that of a corridor already on the map:
// "a corridor named {} is on the map already", the name as given, quoted.
support::Result<void, environment::CorridorError> check_corridor_name_free(
    const Project& project, const environment::CorridorSpec& corridor);

// The name check, then the plan applied to copies of the description and the environment
// lists (environment::apply_corridor_plan); only when that succeeds do the copies, with
// `corridor` appended to the corridors, replace the project's. Returns the roads'
// identifiers in plan order. A project made here.
support::Result<std::vector<RoadId>, environment::CorridorError> add_plan(
    Project& project, const environment::CorridorSpec& corridor,
    const environment::CorridorPlanData& plan);

}  // namespace korvane::core
