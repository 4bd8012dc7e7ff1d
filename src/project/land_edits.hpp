// The land settings of a project: whether its land is generated, and how. Unlike the other
// edits they may change a read map's project too.
#pragma once

#include "environment/records/environment_error.hpp"
#include "environment/records/ground_settings.hpp"
#include "project/project.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Enabled: the settings are checked (check_ground_settings) and, when they pass, replace the
// project's; a refusal leaves them as they were. Disabled: the project's settings are
// dropped and `settings` is not looked at.
support::Result<void, environment::EnvironmentError> generate_land(
    Project& project, bool enabled, const environment::GroundSettings& settings);

}  // namespace korvane::core
