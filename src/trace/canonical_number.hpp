// The number text of the canonical element texts; not the JSON writer's layout.
//
//   plain for 1e-4 <= |x| < 1e16, at least one decimal:  "1.0", "0.0001", "13.9", "-0.0"
//   otherwise the exponent form without "+" or ".0":     "1e16", "9.999999999999999e-5"
//   not finite:                                          "NaN" (either sign), "inf", "-inf"
//
// The digits are the shortest that read back as the same double.
#pragma once

#include <string_view>

namespace korvane::trace {

// Room for the longest text, "-0.00012345678901234567" and the like, and for the formatter's
// fixed-size copies of 17 digits past any point of it.
struct NumberBuffer {
  char bytes[48];
};

// The text, in `buffer`.
std::string_view canonical_number(double value, NumberBuffer& buffer);

}  // namespace korvane::trace
