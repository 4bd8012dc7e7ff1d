/*
 * Checks how doubles become text in three styles, and how format() puts values into a pattern.
 * shortest() writes the fewest digits that identify the value and never uses an exponent here,
 * fixed() rounds the exact binary value to a given number of decimals, and message_number()
 * changes to an exponent far from one. format() uses that last style for a bare placeholder. Fixed
 * tables cover the hard values, and a random comparison with std::to_chars covers fixed() more
 * widely.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

using korvane::support::fixed;
using korvane::support::format;
using korvane::support::shortest;

// Negative zero keeps its sign but a negative NaN loses it. The sum 0.1 + 0.2 needs seventeen
// digits, since it is not the double nearest to 0.3.
TEST(Shortest, HardValues) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2.0, "2"},
      {0.5, "0.5"},
      {0.00001, "0.00001"},
      {-0.0, "-0"},
      {0.0, "0"},
      {-3.0, "-3"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1000000000000000000000"},
      {0.0000001, "0.0000001"},
      {123456.789, "123456.789"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest(c.value), c.text) << c.text;
}

TEST(Shortest, ExtremesAreWrittenOutInFull) {
  EXPECT_EQ(shortest(5e-324), "0." + std::string(323, '0') + "5");
  EXPECT_EQ(shortest(1e300), "1" + std::string(300, '0'));
  const std::string max = shortest(std::numeric_limits<double>::max());
  EXPECT_EQ(max.size(), 309u);
  EXPECT_EQ(std::stod(max), std::numeric_limits<double>::max());
}

// Rounding looks at the stored double, not at the decimal in the source. So 9007199254740993.0,
// which no double can hold, is already 9007199254740992 before fixed() sees it. A negative value
// that rounds to zero keeps its minus sign, as in "-0.000".
TEST(Fixed, RoundsTheBinaryValue) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2.675, 2, "2.67"},  // 2.67499999999999982236431605997495353221893310546875
      {0.25, 6, "0.250000"},
      {1.0 / 3.0, 3, "0.333"},
      {-0.0004, 3, "-0.000"},
      {45.0, 1, "45.0"},
      {1e21, 1, "1000000000000000000000.0"},
      {5e-324, 3, "0.000"},
      {-0.0, 2, "-0.00"},
      {0.5, 0, "0"},  // exact ties go to the even digit
      {1.5, 0, "2"},
      {2.5, 0, "2"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {-2.5, 0, "-2"},
      {1024.0, 3, "1024.000"},
      {9.999999999999999e22, 2, "99999999999999991611392.00"},
      {48.1375, 11, "48.13750000000"},
      {11.575499999999999, 11, "11.57550000000"},
      {0.1, 19, "0.1000000000000000056"},
      {0.1, 20, "0.10000000000000000555"},
      {4503599627370495.5, 0, "4503599627370496"},
      {9007199254740993.0, 1, "9007199254740992.0"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
      {-std::numeric_limits<double>::infinity(), 2, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.text;
  // The widest texts: all 309 digits of the largest double, and many decimals.
  const std::string max = fixed(-std::numeric_limits<double>::max(), 100);
  // Sign, integer digits, point and decimals: 411 characters in all.
  EXPECT_EQ(max.size(), 1u + 309u + 1u + 100u);
  EXPECT_EQ(max.substr(max.size() - 101), "." + std::string(100, '0'));
  EXPECT_EQ(fixed(0.5, 120), "0.5" + std::string(119, '0'));
}

// Every digit as the standard library's exact conversion gives it, across magnitudes, signs
// and decimal counts.
TEST(Fixed, MatchesTheExactExpansion) {
  // The fixed seed repeats the same random bits on every run, so a failure can be reproduced.
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<int> decimals_of(0, 22);
  std::uniform_real_distribution<double> exponent_of(-30, 30);
  // The widest text asked for is a sign, 309 digits, a point and 22 decimals, 333 characters, so
  // the buffer cannot run out and the error code need not be read.
  const auto exact = [](double value, int decimals) {
    char buffer[512];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, end);
  };
  for (int i = 0; i < 200000; ++i) {
    double value = std::pow(10.0, exponent_of(random));
    if (i % 2 == 1) value = -value;
    if (i % 5 == 0) {  // any finite double
      std::uint64_t bits = random();
      // An exponent field of all ones means infinity or NaN. Flipping its top bit turns 0x7ff into
      // 0x3ff, a finite value between 1 and 2 in magnitude; a NaN would fail the comparison,
      // because to_chars spells it differently.
      if (((bits >> 52) & 0x7ff) == 0x7ff) bits ^= std::uint64_t{1} << 62;
      value = std::bit_cast<double>(bits);
    }
    // Multiplying by 2^-1030 takes any magnitude below 256 under 2^-1022, the smallest normal
    // double.
    if (i % 11 == 0) value = std::ldexp(value, -1030);  // subnormals
    // Multiples of 1/1024 have at most ten decimals, so cutting one digit early gives an exact
    // tie: 128/1024 is 0.125, a tie at two decimals. Tiny values become a signed zero here, and
    // huge ones may overflow to infinity, which both sides write alike.
    if (i % 7 == 0) value = std::round(value * 1024) / 1024;  // near ties
    const int decimals = decimals_of(random);
    // ASSERT ends the test at the first mismatch instead of reporting up to 200000 of them.
    ASSERT_EQ(fixed(value, decimals), exact(value, decimals)) << value << " " << decimals;
  }
}

TEST(Format, Placeholders) {
  EXPECT_EQ(format("got {}", -0.5), "got -0.5");
  EXPECT_EQ(format("{:.6} m apart", 0.25), "0.250000 m apart");
  EXPECT_EQ(format("{} of {}", std::uint64_t{3}, -7), "3 of -7");
  EXPECT_EQ(format("{}/{}", "lane", std::string("main")), "lane/main");
  EXPECT_EQ(format("{{}} {}", 1.5), "{} 1.5");
  EXPECT_EQ(format("TooFewPoints {{ got: {} }}", 1u), "TooFewPoints { got: 1 }");
  EXPECT_EQ(format("no placeholders"), "no placeholders");
}

// Too few arguments, too many, and an unknown specification all throw when the call runs, rather
// than giving a partial text.
TEST(Format, MisuseIsAnInternalFault) {
  EXPECT_THROW(format("{} {}", 1), korvane::support::InternalFault);
  EXPECT_THROW(format("{}", 1, 2), korvane::support::InternalFault);
  EXPECT_THROW(format("{:x}", 1), korvane::support::InternalFault);
}

// Plain digits are kept from 1e-7 up to just below 1e22, whatever the sign: 9.9e-8 already has an
// exponent, and 9.5e21 does not yet.
TEST(MessageNumber, PlainNearOneAndWithAnExponentFarFromIt) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.000009, "0.000009"},
      {-1, "-1"},
      {-0.0, "-0"},
      {0.0, "0"},
      {1234567.891, "1234567.891"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::nan(""), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {0.0000001, "0.0000001"},  // the last plain power below 1
      {-1.5e-7, "-0.00000015"},
      {9.9e-8, "9.9e-8"},
      {1e21, "1000000000000000000000"},  // the last plain power above 1
      {9.5e21, "9500000000000000000000"},
      {1e22, "1e+22"},
      {-1.2345e25, "-1.2345e+25"},
      {1e308, "1e+308"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {-1e-320, "-1e-320"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvane::support::message_number(c.value), c.text) << c.text;
    // Read back, the text is the number.
    if (std::isnormal(c.value)) {
      // Only normal values get here. NaN equals nothing, and std::stod may throw out_of_range for
      // a subnormal such as 5e-324.
      EXPECT_EQ(std::stod(c.text), c.value) << c.text;
    }
  }
  // A message's "{}" writes it so; shortest() keeps every digit, as files need.
  EXPECT_EQ(format("got {}", 1e308), "got 1e+308");
  EXPECT_EQ(shortest(1e22), "1" + std::string(22, '0'));
}
