#include "support/decimal_digits.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "support/fault.hpp"

namespace korvane::support {

// The scientific text is "d", "d.ddd" then "e", a sign and at least two exponent digits.
DecimalDigits decimal_digits(double value) {
  KORVANE_ASSERT(std::isfinite(value), "decimal digits of a number that is not finite");
  DecimalDigits out;
  out.negative = std::signbit(value);
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific);
  KORVANE_ASSERT(ec == std::errc(), "shortest decimal did not fit its buffer");
  out.digits[0] = buffer[0];
  const char* p = buffer + 1;
  if (*p == '.') {
    const char* const first = ++p;
    while (*p != 'e') ++p;
    const auto more = static_cast<std::size_t>(p - first);
    KORVANE_ASSERT(more < 17, "more than 17 shortest digits");
    // A fixed-size copy is a couple of moves; what lies past the count is not read.
    std::memcpy(out.digits + 1, first, 16);
    out.count = 1 + static_cast<int>(more);
  } else {
    out.count = 1;
  }
  ++p;  // 'e'
  const bool negative_exponent = *p++ == '-';
  int exponent = 0;
  for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
  out.exponent = negative_exponent ? -exponent : exponent;
  return out;
}

}  // namespace korvane::support
