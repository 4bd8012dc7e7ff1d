#include "support/geometry/predicates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/geometry/exact_oracle.hpp"

using namespace korvane::support;
using korvane::test::exact_incircle;
using korvane::test::exact_orient;
using korvane::test::exact_points;

// Points on a grid of ulps round a nearly degenerate spot, at the ordinary scale and at the
// largest and smallest scales allowed: every sign matches exact arithmetic.
TEST(Predicates, ExactOnUlpGridsAtEveryScale) {
  for (const int power : {0, 196, -140}) {
    const auto s = [&](double v) { return std::ldexp(v, power); };
    int orient_zeros = 0, incircle_zeros = 0;
    for (int i = 0; i < 32; ++i) {
      for (int j = 0; j < 32; ++j) {
        // Near the line through (12, 12) and (24, 24).
        const double px = s(0.5 + std::ldexp(i, -53)), py = s(0.5 + std::ldexp(j, -53));
        const std::vector<double> line = {px, py, s(12), s(12), s(24), s(24)};
        const auto l = exact_points(line);
        const int o = orient2d(px, py, s(12), s(12), s(24), s(24));
        EXPECT_EQ(o, exact_orient(l[0], l[1], l[2])) << power << " " << i << " " << j;
        orient_zeros += o == 0;
        // Near the unit circle through (1, 0), (0, 1) and (-1, 0).
        const double dx = s(0.6 + std::ldexp(i - 16, -53)), dy = s(0.8 + std::ldexp(j - 16, -53));
        const std::vector<double> circle = {s(1), 0, 0, s(1), s(-1), 0, dx, dy};
        const auto c = exact_points(circle);
        const int in = incircle(s(1), 0, 0, s(1), s(-1), 0, dx, dy);
        EXPECT_EQ(in, exact_incircle(c[0], c[1], c[2], c[3])) << power << " " << i << " " << j;
        incircle_zeros += in == 0;
      }
    }
    EXPECT_EQ(orient_zeros, 32);  // the diagonal i == j
    EXPECT_EQ(incircle_zeros, 0);
  }
  // Co-circular lattice points are exactly on the circle.
  EXPECT_EQ(incircle(0, 0, 3, 0, 3, 3, 0, 3), 0);
  EXPECT_EQ(incircle(0, 0, 3, 0, 3, 3, 1, 1), 1);
  EXPECT_EQ(incircle(0, 0, 3, 0, 3, 3, 4, 4), -1);
}
