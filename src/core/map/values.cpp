/*
 * Makes speeds and widths only from numbers that are finite and above zero; a rejected number is
 * handed to the error.
 */
#include "core/map/values.hpp"

#include <cmath>

namespace korvane::core {

namespace {
// Zero, negative numbers, both infinities and NaN all fail.
bool positive_finite(double v) { return std::isfinite(v) && v > 0; }
}  // namespace

support::Result<SpeedLimit, ValueRangeError> SpeedLimit::make(double metres_per_second) {
  if (!positive_finite(metres_per_second)) {
    return support::fail(ValueRangeError::non_positive_speed(metres_per_second));
  }
  return SpeedLimit{metres_per_second};
}

support::Result<PositiveWidth, ValueRangeError> PositiveWidth::make(double width) {
  if (!positive_finite(width)) return support::fail(ValueRangeError::non_positive_width(width));
  return PositiveWidth{width};
}

}  // namespace korvane::core
