/*
 * Checks the ground settings in three passes and returns at the first failure, with a message
 * naming the field and its value.
 */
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
    // Negated so that NaN, which fails every comparison, is refused too; positive infinity gets
    // past it to the second test.
    if (!(p.value > 0) || !std::isfinite(p.value)) {
      return support::fail(EnvironmentError::message_text(
          support::format("ground.{} must be a positive number, not {}", p.field, p.value)));
    }
  }
  const struct {
    std::string_view field;
    double value;
  } reaches[] = {{"margin", settings.margin}, {"relief", settings.relief}};
  for (const auto& r : reaches) {
    if (!(r.value >= 0)) {
      return support::fail(EnvironmentError::message_text(
          support::format("ground.{} cannot be negative, not {}", r.field, r.value)));
    }
  }
  // Only positive infinity can still fail here. As this pass comes last, an infinite margin with a
  // relief of -1 is reported as the negative relief.
  for (const auto& r : reaches) {
    if (!std::isfinite(r.value)) {
      return support::fail(EnvironmentError::message_text(
          support::format("ground.{} must be finite, not {}", r.field, r.value)));
    }
  }
  return {};
}

}  // namespace korvane::environment
