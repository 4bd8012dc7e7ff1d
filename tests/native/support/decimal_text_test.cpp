/*
 * Checks which texts parse as a decimal number and what value they give, by way of a table of
 * inputs.
 */
#include "support/decimal_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "support/number.hpp"

using korvane::support::parse_decimal;

// Surrounding spaces are refused, not trimmed. Numbers out of range are accepted and become
// infinity or 0, and a zero mantissa stays 0 however large its exponent.
TEST(ParseDecimal, AcceptsTheDecimalSyntaxAndNothingElse) {
  const struct {
    const char* text;
    const char* value;  // shortest form, or "none"
  } cases[] = {
      {"1.5", "1.5"},       {"-2e-3", "-0.002"}, {"+.5", "0.5"},      {"1.", "1"},
      {"10E2", "1000"},     {"-0", "-0"},        {"inf", "inf"},       {"-Infinity", "-inf"},
      {"NaN", "NaN"},       {"1e400", "inf"},    {"-1e400", "-inf"},  {"1e-400", "0"},
      {"0.000e999999999999999999", "0"},         {"1e99999999999999999999", "inf"},
      {" 1.5", "none"},     {"1.5 ", "none"},    {"", "none"},         {".", "none"},
      {"e5", "none"},       {"1e", "none"},      {"0x10", "none"},     {"1_000", "none"},
      {"++1", "none"},      {"nan(1)", "none"},  {"infinit", "none"},  {"1,5", "none"},
  };
  for (const auto& c : cases) {
    const std::optional<double> got = parse_decimal(c.text);
    // Comparing the printed form tells -0 from 0 and lets NaN match, neither of which == on
    // doubles would do.
    EXPECT_EQ(got ? korvane::support::shortest(*got) : std::string("none"), c.value) << c.text;
  }
}
