// The shortest decimal digits of a double, for number layouts that place the point themselves.
#pragma once

namespace korvane::support {

// value = ±0.d1d2...dn × 10^(exponent + 1), that is d1.d2...dn × 10^exponent, with the fewest
// digits that read back as the same double (the nearest such digits where there is a choice).
struct DecimalDigits {
  bool negative = false;  // the sign bit, so also for -0.0
  char digits[17] = {};   // '0' to '9' up to `count`, no leading zero unless the value is zero
  int count = 0;
  int exponent = 0;       // power of ten of the first digit
};

// For a finite value; zero gives the one digit '0' with exponent 0.
DecimalDigits decimal_digits(double value);

}  // namespace korvane::support
