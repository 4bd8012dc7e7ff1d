// The ground settings a build runs with.
#pragma once

#include "environment/environment_desc.hpp"
#include "environment/environment_error.hpp"
#include "environment/ground_settings.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// The environment's ground settings, or the defaults when land generation is off, with its
// ground seed; checked (check_ground_settings) before anything else of the stage.
support::Result<GroundSettings, EnvironmentError> stage_ground_settings(
    const EnvironmentSpec& spec);

}  // namespace korvane::environment
