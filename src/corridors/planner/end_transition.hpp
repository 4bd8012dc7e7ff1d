// The speed steps down to a corridor's end.
#pragma once

#include <vector>

#include "corridors/plan/plan_context.hpp"

namespace korvane::environment {

// The speeds of the steps, fastest first: V - 20, V - 40, ... while above 60 km/h, then
// min(V, 60). The list stops at `most` speeds, which then lack the last one.
std::vector<double> transition_speeds(double design_speed, std::size_t most);

// The speed of the last step, at the corridor's end: min(V, 60).
double last_transition_speed(double design_speed);

// With an end transition, steps the end piece of every carriageway that is no
// collector-distributor road down to the last speed in equal steps at the corridor's end,
// keeping the room its speed-change lane needs; a transition that does not fit whole is
// shortened with a note, and one whose steps would be under 10 m slows the whole end piece.
void lay_end_transition(PlanContext& ctx);

}  // namespace korvane::environment
