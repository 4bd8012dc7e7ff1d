// The motorway steps of the environment stage: the corridor roads being worked, the
// corridors' structures and earthworks, and the grade separations made afresh at the end.
#pragma once

#include "core/map/map.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/stage/stage_build.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// The corridor roads being worked (the environment's, then the connecting roads of junctions
// that lead only to one corridor's roads), checked to be roads of the map ("{} is no road on the
// map", the auto-structure roads too); the roads whose ground the earthworks shape, into
// `build.site.earthwork_roads` (whatever was there is replaced); the plan's ground points
// added to the height points.
support::Result<void, EnvironmentError> work_corridor_roads(const core::Map& map,
                                                            const EnvironmentSpec& spec,
                                                            StageBuild& build);

// When the map has motorway business (motorway_steps_needed): the ground model, the corridor
// structures and the crossing clearances (their notes, in that order, start
// `build.outcome.notes`), the cut and fill slopes of the earthworks (breaklines and holes
// into `build.site`, land covers into `build.motorway_covers`) and the off-ground footprints; `build.motorway` then tells the later
// steps they ran. Counts the structures on the map into the outcome. What cannot be built
// becomes a note; only a ground grid too large to hold fails, as the land would.
support::Result<void, EnvironmentError> run_motorway_steps(core::Map& map,
                                                           const EnvironmentSpec& spec,
                                                           StageBuild& build);

// After the sites, when the motorway steps ran: the grade separations and the roads each
// structure carries, made afresh from what now crosses what.
void rebuild_grade_separations(core::Map& map, const StageBuild& build);

}  // namespace korvane::environment
