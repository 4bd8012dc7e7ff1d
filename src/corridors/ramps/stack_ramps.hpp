// The eight ramps of a stack in plan, for one trial reach.
#pragma once

#include <optional>
#include <vector>

#include "corridors/ramps/stack_site.hpp"

namespace korvane::environment {

// Per side, left then right: flyover_on, flyover_off, off, on, each drawn in the side's
// frame between its two noses, heights only at its ends. Nothing when a ramp does not fit
// at this reach.
std::optional<std::vector<StackRamp>> stack_ramps(const StackSite& site, double reach);

}  // namespace korvane::environment
