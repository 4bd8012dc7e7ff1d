// Cutting each carriageway into pieces at the noses of its slip roads.
#pragma once

#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Gives every carriageway the noses of its requests, sorted by station with equal stations
// in request order (a station that is not a number last).
void collect_noses(PlanContext& ctx);

// Cuts every carriageway into pieces ending 10 m before each nose and starting 10 m after
// it, the 20 m between being the nose's junction. A piece under 30 m refuses the plan; a
// carriageway without noses is one piece, whatever its length. Pieces are not named yet.
support::Result<void, CorridorError> cut_pieces(PlanContext& ctx);

}  // namespace korvane::environment
