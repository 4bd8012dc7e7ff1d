// The environment stage: the last step of a build that has anything besides roads to build.
#pragma once

#include "core/map/map.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/environment_outcome.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Adds the sites, land and buildings and the corridors' structures and earthworks described
// to the built map, in place, its steps in a fixed order, each seeing what the earlier ones
// added (environment/stage/). The first error ends the stage; the caller then drops the map.
// With a cancellation, it is asked between the steps and within the land's loops; told to
// stop, the stage ends with an error whose was_stopped() holds. An allocation that fails ends
// it with an error whose ran_out_of_memory() holds, naming the step.
support::Result<EnvironmentOutcome, EnvironmentError> build_sites_and_land(
    core::Map& map, const EnvironmentSpec& spec, support::Cancellation* cancellation = nullptr);

}  // namespace korvane::environment
