#include "trace/canonical_number.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "support/decimal_digits.hpp"

namespace korvane::trace {

std::string_view canonical_number(double value, NumberBuffer& buffer) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Zero is the commonest value of all (flat ground, straight lines): spared the digits.
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  char* const begin = buffer.bytes;
  char* out = begin;
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e-4 && magnitude < 1e16) {
    // The shortest digits that read back are the fewest decimals that do: the fixed form
    // straight from the formatter, and ".0" when it has no point.
    const auto [end, ec] =
        std::to_chars(begin, begin + sizeof buffer.bytes, value, std::chars_format::fixed);
    (void)ec;  // the buffer holds every plain text of this range
    out = end;
    if (std::memchr(begin, '.', static_cast<std::size_t>(out - begin)) == nullptr) {
      *out++ = '.';
      *out++ = '0';
    }
    return std::string_view(begin, static_cast<std::size_t>(out - begin));
  }
  const support::DecimalDigits d = support::decimal_digits(value);
  if (d.negative) *out++ = '-';
  const auto count = static_cast<std::size_t>(d.count);
  // The exponent form: d[.ddd]e[-]X.
  *out++ = d.digits[0];
  if (count > 1) {
    *out++ = '.';
    std::memcpy(out, d.digits + 1, sizeof d.digits - 1);
    out += count - 1;
  }
  *out++ = 'e';
  int exponent = d.exponent;
  if (exponent < 0) {
    *out++ = '-';
    exponent = -exponent;
  }
  char reversed[4];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  } while (exponent > 0);
  while (n > 0) *out++ = reversed[--n];
  return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

}  // namespace korvane::trace
