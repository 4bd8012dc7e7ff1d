/*
 * Settles the ground settings of a build: `ground_seed` replaces any seed inside `spec.ground`,
 * and does so before the check, which therefore sees the final values.
 */
#include "environment/stage/ground_step.hpp"

#include "environment/land/ground_check.hpp"
#include "support/try.hpp"

namespace korvane::environment {

support::Result<GroundSettings, EnvironmentError> stage_ground_settings(
    const EnvironmentSpec& spec) {
  GroundSettings settings = spec.ground.value_or(GroundSettings{});
  settings.seed = spec.ground_seed;
  KORVANE_TRY(check_ground_settings(settings));
  return settings;
}

}  // namespace korvane::environment
