// Decimal numbers written as text, read into doubles.
//
//   parse_decimal("1.5")     -> 1.5        parse_decimal("-2e-3") -> -0.002
//   parse_decimal("+.5")     -> 0.5        parse_decimal("1.")    -> 1
//   parse_decimal("-inf")    -> -inf       parse_decimal("NaN")   -> NaN
//   parse_decimal(" 1")      -> none       parse_decimal("0x10")  -> none
//
// A body is digits with an optional point and fraction (one digit at least, on either side of
// the point) and an optional exponent; no sign, blank, hexadecimal or digit separator. Its
// value is the nearest double; one beyond the range of a double is infinite, and one too small
// for it is zero.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvane::support {

bool is_decimal_body(std::string_view body);

// The value of a body that is_decimal_body accepts.
double decimal_body_value(std::string_view body);

// Whether a body too far from 1 for a double is too large (else too small): the power of ten of
// its first non-zero digit is not negative.
bool decimal_body_overflows(std::string_view body);

// The length of the run of ASCII digits at `pos`.
std::size_t digit_run(std::string_view text, std::size_t pos);

// An optional sign, then a body or "inf", "infinity" or "nan" in any case.
std::optional<double> parse_decimal(std::string_view text);

}  // namespace korvane::support
