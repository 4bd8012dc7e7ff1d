/*
 * Checks how a double is written as text: plain form for magnitudes from 1e-4 up to but not
 * including 1e16, exponent form outside that, with zero plain as well. The first test compares
 * chosen values with fixed strings. The second lays out many values by hand from their shortest
 * digits and expects the same plain text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/decimal_digits.hpp"
#include "trace/canonical_number.hpp"

using korvane::trace::canonical_number;
using korvane::trace::NumberBuffer;

namespace {

// The buffer is local, so the result is copied into a string before the buffer goes.
std::string text(double value) {
  NumberBuffer buffer;
  return std::string(canonical_number(value, buffer));
}

// The plain form laid out from the shortest digits, point placed by hand.
std::string plain_from_digits(double value) {
  // The exponent is the place of the first digit: 0.00025 has digits "25" and exponent -4, giving
  // "0." then three zeros then "25".
  const korvane::support::DecimalDigits d = korvane::support::decimal_digits(value);
  std::string digits(d.digits, static_cast<std::size_t>(d.count));
  std::string out = d.negative ? "-" : "";
  if (d.exponent < 0) return out + "0." + std::string(-d.exponent - 1, '0') + digits;
  const auto integer = static_cast<std::size_t>(d.exponent) + 1;
  // The digits end before the point, so zeros fill the gap: 100 has the digit "1" and exponent 2,
  // giving "1", "00" and ".0".
  if (digits.size() <= integer) return out + digits + std::string(integer - digits.size(), '0') + ".0";
  return out + digits.substr(0, integer) + "." + digits.substr(integer);
}

}  // namespace

// The values next to 1e16 and 0.0001 fix where the form changes. Zero keeps its sign, NaN does
// not.
TEST(CanonicalNumber, PlainAndExponentForms) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1e16, "1e16"},
      {std::nextafter(1e16, 0.0), "9999999999999998.0"},
      {1e15, "1000000000000000.0"},
      {0.0001, "0.0001"},
      {std::nextafter(0.0001, 0.0), "9.999999999999999e-5"},
      {1e-5, "1e-5"},
      {2.5e-5, "2.5e-5"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {12345678901234567890.0, "1.2345678901234567e19"},
      {9007199254740992.0, "9007199254740992.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {50.0 / 3.6, "13.88888888888889"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {0.5, "0.5"},
      {-3.75, "-3.75"},
      {123456.789, "123456.789"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-1e16, "-1e16"},
      {-5e-324, "-5e-324"},
      {nan, "NaN"},
      {-nan, "NaN"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.value), c.text) << c.text;
}

TEST(CanonicalNumber, PlainFormIsTheShortestDigitsLaidOut) {
  // A fixed seed, so a failure can be run again.
  std::mt19937_64 random(65);
  std::uniform_real_distribution<double> power(-4.0, 16.0);
  std::uniform_int_distribution<std::int64_t> whole(-1000000, 1000000);
  std::vector<double> values = {1e-4, 9007199254740992.0, 9007199254740994.0, 4e15,
                                9999999999999998.0, 0.30000000000000004};
  for (int i = 0; i < 200000; ++i) {
    // Any digits at every magnitude of the plain range, and short decimals of either sign.
    values.push_back(std::pow(10.0, power(random)) * (i % 2 ? -1 : 1));
    // Whole numbers divided by up to 10^6 give short decimals such as -12.345.
    values.push_back(static_cast<double>(whole(random)) / std::pow(10.0, i % 7));
  }
  for (const double value : values) {
    // Small quotients and zero fall outside the range that plain_from_digits is compared on.
    if (std::fabs(value) < 1e-4 || std::fabs(value) >= 1e16) continue;
    ASSERT_EQ(text(value), plain_from_digits(value)) << std::hexfloat << value;
  }
}
