#include "trace/canonical_number.hpp"

#include <cmath>
#include <cstddef>

#include "support/decimal_digits.hpp"

namespace korvane::trace {

std::string_view canonical_number(double value, NumberBuffer& buffer) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char* const begin = buffer.bytes;
  char* out = begin;
  const support::DecimalDigits d = support::decimal_digits(value);
  if (d.negative) *out++ = '-';
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
    if (d.exponent < 0) {
      *out++ = '0';
      *out++ = '.';
      for (int i = -1; i > d.exponent; --i) *out++ = '0';
      for (int i = 0; i < d.count; ++i) *out++ = d.digits[i];
    } else {
      // Digits before the point, padded with zeros, then at least one after it.
      for (int i = 0; i <= d.exponent; ++i) *out++ = i < d.count ? d.digits[i] : '0';
      *out++ = '.';
      if (d.count > d.exponent + 1) {
        for (int i = d.exponent + 1; i < d.count; ++i) *out++ = d.digits[i];
      } else {
        *out++ = '0';
      }
    }
  } else {
    *out++ = d.digits[0];
    if (d.count > 1) {
      *out++ = '.';
      for (int i = 1; i < d.count; ++i) *out++ = d.digits[i];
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
  }
  return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

}  // namespace korvane::trace
