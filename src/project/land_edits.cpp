/*
 * Switches a project's land generation through the optional `ground` alone: environment_spec fills
 * in the ground settings and seed only while it holds a value.
 */
#include "project/land_edits.hpp"

#include "environment/land/ground_check.hpp"
#include "support/try.hpp"

namespace korvane::core {

support::Result<void, environment::EnvironmentError> generate_land(
    Project& project, bool enabled, const environment::GroundSettings& settings) {
  if (!enabled) {
    project.ground.reset();
    return {};
  }
  KORVANE_TRY(environment::check_ground_settings(settings));
  project.ground = settings;
  return {};
}

}  // namespace korvane::core
