/*
 * Checks hills before corridors and stops at the first failure, changing nothing.
 */
#include "environment/stage/hill_corridor_checks.hpp"

#include "environment/sites/hill.hpp"
#include "support/try.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> check_hills_and_corridors(const EnvironmentSpec& spec) {
  for (const HillSpec& hill : spec.hills) KORVANE_TRY(check_hill(hill));
  for (const CorridorSpec& corridor : spec.corridors) {
    // Only the message text of a corridor's error is carried over into the stage's error type.
    if (auto checked = check_corridor(corridor); !checked) {
      return support::fail(EnvironmentError::message_text(checked.error().message()));
    }
  }
  return {};
}

}  // namespace korvane::environment
