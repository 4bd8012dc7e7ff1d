/*
 * Pins down relief_noise as a pure function of seed, x, y and wavelength. A table of reference
 * values fixes its output bit for bit, and the other tests state its rules: the value at the
 * origin, the lower limit on the wavelength, the difference between x and y, and the range. A
 * change to the hashing or to the order of the arithmetic shows up first in the table.
 */
#include "environment/land/relief_noise.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using korvane::environment::relief_noise;

namespace {

// One row of the table: the four arguments in call order, then the result. The doubles are written
// as hexadecimal literals, which name the exact bits with no decimal rounding.
struct NoiseCase {
  std::uint64_t seed;
  double x;
  double y;
  double wavelength;
  double expected;
};

// Rows printed by relief_noise_reference.py, an independent implementation of the hashing and
// the order of the floating-point operations: negative, fractional and saturating points.
const NoiseCase kReference[] = {
    {0u, 0x0.0p+0, 0x0.0p+0, 0x1.6800000000000p+7, -0x1.ed218f971d36dp-3},
    {1u, 0x0.0p+0, 0x0.0p+0, 0x1.6800000000000p+7, -0x1.7eb7ba774e6d0p-2},
    {0u, 0x1.9000000000000p+3, -0x1.4200000000000p+5, 0x1.6800000000000p+7, 0x1.59255ea8f65cfp-6},
    {0u, -0x1.4200000000000p+5, 0x1.9000000000000p+3, 0x1.6800000000000p+7, -0x1.253669cd0cbe1p-2},
    {7u, -0x1.34a449ba5e354p+10, 0x1.bd88000000000p+9, 0x1.6800000000000p+7, -0x1.2a4f045a60d75p-2},
    {42u, 0x1.3333333333333p-2, 0x1.6666666666666p-1, 0x1.0000000000000p+0, -0x1.63812a59fd24cp-5},
    {18446744073709551615u, 0x1.3880000000000p+12, -0x1.3880000000000p+12, 0x1.6800000000000p+6,
     0x1.7a77d6c3815e9p-4},
    {9223372036854775808u, -0x1.0624dd2f1a9fcp-10, 0x1.12e0be826d695p-30, 0x1.0000000000000p-1,
     0x1.94d9cff97da95p-6},
    {123456789u, 0x1.7e43c8800759cp+996, -0x1.7e43c8800759cp+996, 0x1.6800000000000p+7,
     -0x1.4c3bc71cdb7b1p-2},
    {3u, 0x1.158e460913d00p+63, 0x1.158e460913d00p+64, 0x1.0000000000000p+0, 0x1.57daa11766a8ap-1},
    {3u, -0x1.158e460913d00p+63, -0x1.158e460913d00p+64, 0x1.0000000000000p+0,
     -0x1.31ae0f45b789dp-2},
    {9u, 0x1.e000000000000p+1, -0x1.1000000000000p+1, 0x1.0624dd2f1a9fcp-10, 0x1.bcfb79bb7decdp-3},
    {11u, 0x1.e848040000000p+19, -0x1.24f8200000000p+18, 0x1.f400000000000p+7,
     0x1.76892931c5110p-3},
};

TEST(ReliefNoise, MatchesTheReferenceToTheLastBit) {
  for (const NoiseCase& c : kReference) {
    // EXPECT_EQ and not a tolerance: a result one bit off fails.
    EXPECT_EQ(relief_noise(c.seed, c.x, c.y, c.wavelength), c.expected)
        << "seed " << c.seed << " at " << c.x << ", " << c.y;
  }
}

TEST(ReliefNoise, AtTheOriginEveryOctaveSitsOnACorner) {
  // The value depends on the seed alone there, not on the wavelength.
  for (std::uint64_t seed : {0u, 1u, 99u}) {
    const double v = relief_noise(seed, 0, 0, 180);
    EXPECT_EQ(relief_noise(seed, 0, 0, 3.5), v);
    EXPECT_EQ(relief_noise(seed, 0, 0, 1e9), v);
  }
  // Without this a function that ignored its seed would pass the loop above.
  EXPECT_NE(relief_noise(0, 0, 0, 180), relief_noise(1, 0, 0, 180));
}

TEST(ReliefNoise, ShortestWavelength) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double reference = relief_noise(5, 0.0123, -0.0456, 0.001);
  // Wavelengths below 0.001 act as 0.001, and so do zero, negatives and NaN. NaN needs care:
  // std::max(w, 0.001) would hand the NaN back, because each comparison with it is false.
  for (double w : {0.0005, 0.0, -3.0, nan}) {
    EXPECT_EQ(relief_noise(5, 0.0123, -0.0456, w), reference) << w;
  }
}

TEST(ReliefNoise, OrderedInXAndYAndWithinRange) {
  EXPECT_NE(relief_noise(3, 17.5, 42.25, 180), relief_noise(3, 42.25, 17.5, 180));
  for (int i = -50; i < 50; ++i) {
    const double v = relief_noise(8, i * 37.3, i * -11.9, 60);
    // The range is half open: -1 is allowed, 1 is not. The points run from x = -1865 to 1827.7,
    // with y falling from 595 to -583.1.
    EXPECT_GE(v, -1.0);
    EXPECT_LT(v, 1.0);
  }
}

}  // namespace
