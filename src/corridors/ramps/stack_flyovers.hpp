// The flyover layout of a stack for one trial reach: the eight ramps with their heights,
// a request for more room, or a refusal.
#pragma once

#include <variant>
#include <vector>

#include "corridors/ramps/stack_site.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// The layout does not fit, or climbs too steeply, at this reach.
struct MoreRoom {
  friend bool operator==(const MoreRoom&, const MoreRoom&) = default;
};

using StackLayout = std::variant<std::vector<StackRamp>, MoreRoom>;

// Lays the ramps (stack_ramps), puts the flyovers' decks one and two levels above the
// highest motorway they pass over within 300 m of the crossing, and grades the ramps: a
// direct ramp steeper than the ramp standard's grade, or a flyover steeper than 6 % either
// side of its deck, asks for more room. Refuses a flyover that crosses nothing, a profile
// the geometry refuses, and a branch too short for the run-outs either side.
support::Result<StackLayout, CorridorError> stack_flyovers(const StackSite& site, double reach);

}  // namespace korvane::environment
