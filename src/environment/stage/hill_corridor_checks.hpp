// The checks of the hills and corridors a build runs with, made after the site parts.
#pragma once

#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Every hill (check_hill), then every corridor (check_corridor), in order; the first
// failure's sentence is the error.
support::Result<void, EnvironmentError> check_hills_and_corridors(const EnvironmentSpec& spec);

}  // namespace korvane::environment
