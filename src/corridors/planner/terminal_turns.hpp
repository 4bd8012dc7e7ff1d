// The turns a car makes through an interchange's terminals, foreseen from the plan.
#pragma once

#include "corridors/plan/plan_context.hpp"

namespace korvane::environment {

// For every junction holding a movement to or from a crossroad piece, the cubic the build
// will lay from lane end to lane end (handles a third of the chord, along each lane) and its
// least radius; a junction whose tightest turn comes under 10 m is noted with that radius.
void note_tight_terminals(PlanContext& ctx);

}  // namespace korvane::environment
