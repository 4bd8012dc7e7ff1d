// The check of the ground settings, made before any land is built from them.
#pragma once

#include "environment/records/environment_error.hpp"
#include "environment/records/ground_settings.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Tests, stopping at the first failure: cell, spacing and wavelength finite and above zero
// ("ground.{} must be a positive number, not {}"); margin and relief neither negative nor
// NaN ("ground.{} cannot be negative, not {}"); margin and relief finite, since the land would
// have no bound otherwise ("ground.{} must be finite, not {}").
support::Result<void, EnvironmentError> check_ground_settings(const GroundSettings& settings);

}  // namespace korvane::environment
