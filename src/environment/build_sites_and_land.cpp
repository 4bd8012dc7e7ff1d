#include "environment/build_sites_and_land.hpp"

namespace korvane::environment {

// Sites, land and buildings are not generated yet: the stage leaves the map as it is.
support::Result<EnvironmentOutcome, EnvironmentError> build_sites_and_land(
    core::Map& /*map*/, const EnvironmentSpec& /*spec*/) {
  return EnvironmentOutcome{};
}

}  // namespace korvane::environment
