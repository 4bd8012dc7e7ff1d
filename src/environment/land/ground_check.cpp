#include "environment/land/ground_check.hpp"

#include <cmath>
#include <string_view>

#include "support/format.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> check_ground_settings(const GroundSettings& settings) {
  const struct {
    std::string_view field;
    double value;
  } pitches[] = {
      {"cell", settings.cell}, {"spacing", settings.spacing}, {"wavelength", settings.wavelength}};
  for (const auto& p : pitches) {
    if (!(p.value > 0) || !std::isfinite(p.value)) {
      return support::fail(EnvironmentError::message_text(
          support::format("ground.{} must be a positive number, not {}", p.field, p.value)));
    }
  }
  if (!(settings.margin >= 0) || !(settings.relief >= 0)) {
    return support::fail(
        EnvironmentError::message_text("the ground's margin and relief cannot be negative"));
  }
  if (!std::isfinite(settings.margin) || !std::isfinite(settings.relief)) {
    return support::fail(
        EnvironmentError::message_text("the ground's margin and relief must be finite"));
  }
  return {};
}

}  // namespace korvane::environment
