// The corridor planner: one corridor description into a plan of roads, junctions,
// connections, signals, structures and interchange records, or one refusal.
#pragma once

#include <span>

#include "core/map/metadata.hpp"
#include "corridors/plan/corridor_plan.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Checks the description and its numbers, samples the centre line, sets up the two
// carriageways, lays the interchanges, lone ramps and flyover noses as slip requests, cuts
// the carriageways into piece roads with the end transition, lays every slip road with its
// nose junction, and the viaducts and cut-and-cover tunnels of the elevated and sunken
// stretches. `flyover_noses` is empty but for a stack's branch motorway. Notes come in the
// order they arise; a refusal keeps nothing, notes included. `corridor.urban` is expected clear.
support::Result<CorridorPlanData, CorridorError> corridor_planner(
    const CorridorSpec& spec, core::Handedness handedness,
    std::span<const FlyoverNose> flyover_noses);

}  // namespace korvane::environment
