#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "trace/canonical_number.hpp"

using korvane::trace::canonical_number;
using korvane::trace::NumberBuffer;

namespace {

std::string text(double value) {
  NumberBuffer buffer;
  return std::string(canonical_number(value, buffer));
}

}  // namespace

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
