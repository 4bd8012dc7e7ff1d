/*
 * Turns a km/h limit into metres per second, after the general range check and then the floor of
 * kSlowestSpeedLimitKph.
 */
#include "core/description/speed_limit_arg.hpp"

#include <cmath>

#include "core/description/argument_numbers.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

EditResult<double> speed_limit_from_kph(std::string_view argument, double kph) {
  KORVANE_TRY(numbers_in_range(argument, {kph}));
  // Negating the comparison makes NaN fail here too, as NaN is never at least 1.
  if (!(kph >= kSlowestSpeedLimitKph) || !std::isfinite(kph)) {
    return support::fail(MapEditError::message_text(
                             support::format("a speed limit must be at least {} km/h, got {} km/h",
                                             kSlowestSpeedLimitKph, kph))
                             .about(argument));
  }
  return kph / 3.6;
}

}  // namespace korvane::core
