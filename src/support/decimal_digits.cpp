#include "support/decimal_digits.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "support/fault.hpp"

namespace korvane::support {

DecimalDigits decimal_digits(double value) {
  KORVANE_ASSERT(std::isfinite(value), "decimal digits of a number that is not finite");
  DecimalDigits out;
  out.negative = std::signbit(value);
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific);
  KORVANE_ASSERT(ec == std::errc(), "shortest decimal did not fit its buffer");
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  for (const char c : text.substr(0, e)) {
    if (c == '.') continue;
    KORVANE_ASSERT(out.count < 17, "more than 17 shortest digits");
    out.digits[out.count++] = c;
  }
  const char* exponent_begin = text.data() + e + 1;
  if (*exponent_begin == '+') ++exponent_begin;
  std::from_chars(exponent_begin, text.data() + text.size(), out.exponent);
  return out;
}

}  // namespace korvane::support
