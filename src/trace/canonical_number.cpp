#include "trace/canonical_number.hpp"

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
  const support::DecimalDigits d = support::decimal_digits(value);
  if (d.negative) *out++ = '-';
  const auto count = static_cast<std::size_t>(d.count);
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
    if (d.exponent < 0) {
      // "0.", -exponent - 1 zeros, the digits.
      const auto zeros = static_cast<std::size_t>(-d.exponent - 1);
      *out++ = '0';
      *out++ = '.';
      std::memset(out, '0', zeros);
      out += zeros;
      std::memcpy(out, d.digits, sizeof d.digits);
      out += count;
    } else {
      // Digits before the point, padded with zeros, then at least one after it.
      const auto integer = static_cast<std::size_t>(d.exponent) + 1;
      if (count > integer) {
        std::memcpy(out, d.digits, sizeof d.digits);
        out += integer;
        *out++ = '.';
        std::memcpy(out, d.digits + integer, sizeof d.digits - integer);
        out += count - integer;
      } else {
        std::memcpy(out, d.digits, sizeof d.digits);
        out += count;
        std::memset(out, '0', integer - count);
        out += integer - count;
        *out++ = '.';
        *out++ = '0';
      }
    }
  } else {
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
  }
  return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

}  // namespace korvane::trace
