// The ground settings a build runs with.
#pragma once

#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/ground_settings.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// The environment's ground settings, or the defaults when land generation is off, with its
// ground seed; checked (check_ground_settings) before anything else of the stage.
support::Result<GroundSettings, EnvironmentError> stage_ground_settings(
    const EnvironmentSpec& spec);

}  // namespace korvane::environment
