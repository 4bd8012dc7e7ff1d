#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

using korvane::support::fixed;
using korvane::support::format;
using korvane::support::shortest;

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
      {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
      {-std::numeric_limits<double>::infinity(), 2, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.text;
  // The widest texts: all 309 digits of the largest double, and many decimals.
  const std::string max = fixed(-std::numeric_limits<double>::max(), 100);
  EXPECT_EQ(max.size(), 1u + 309u + 1u + 100u);
  EXPECT_EQ(max.substr(max.size() - 101), "." + std::string(100, '0'));
  EXPECT_EQ(fixed(0.5, 120), "0.5" + std::string(119, '0'));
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

TEST(Format, MisuseIsAnInternalFault) {
  EXPECT_THROW(format("{} {}", 1), korvane::support::InternalFault);
  EXPECT_THROW(format("{}", 1, 2), korvane::support::InternalFault);
  EXPECT_THROW(format("{:x}", 1), korvane::support::InternalFault);
}
