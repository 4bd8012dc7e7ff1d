/*
 * Checks how width knots along a station axis become a profile and how widths are read back from
 * it. WidthProfile::make sorts and thins the knots or refuses them, and tapered builds a two-knot
 * profile with the same collapse of equal widths. width_at then reads the result, and poly3_pieces
 * turns it into cubic pieces that must give the same widths. Many comparisons are exact, so the
 * numbers are chosen to come out without rounding.
 */
#include "core/geometry/width_profile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane::core;

namespace {

WidthProfile made(std::vector<WidthKnot> knots, Taper taper) {
  auto profile = WidthProfile::make(std::move(knots), taper);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in a
  // function that returns a profile.
  EXPECT_TRUE(profile.ok());
  return std::move(profile).value();
}

}  // namespace

TEST(WidthProfile, EqualWidthsCollapseToOneLinearKnot) {
  const auto profile = made({{10, 3.5}, {0, 3.5}, {20, 3.5}}, Taper::Smooth);
  // The remaining knot is moved to station 0 and the taper becomes Linear, so that equal constant
  // profiles compare equal however they were made.
  EXPECT_EQ(profile, WidthProfile::constant(3.5));
  EXPECT_EQ(profile.knots, (std::vector<WidthKnot>{{0, 3.5}}));
  EXPECT_EQ(profile.taper, Taper::Linear);
}

TEST(WidthProfile, DropsKnotsInsideConstantStretches) {
  for (const Taper taper : {Taper::Linear, Taper::Smooth}) {
    const auto profile = made({{0, 3}, {10, 3}, {20, 4}, {30, 4}}, taper);
    // The knots at 0 and 30 add nothing, since the width is held level before the first knot and
    // after the last.
    EXPECT_EQ(profile.knots, (std::vector<WidthKnot>{{10, 3}, {20, 4}}));
    EXPECT_EQ(profile.taper, taper);
    const struct {
      double s, width;
    } cases[] = {{-5, 3}, {0, 3}, {10, 3}, {15, 3.5}, {20, 4}, {25, 4}, {100, 4}};
    for (const auto& c : cases) EXPECT_EQ(WidthProfile::width_at(profile, c.s), c.width) << c.s;
  }
  const auto smooth = made({{0, 3}, {10, 3}, {20, 4}, {30, 4}}, Taper::Smooth);
  // A quarter of the way along, the smooth taper gives 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625 of
  // the step from 3 to 4, where the linear one gives 0.25.
  EXPECT_EQ(WidthProfile::width_at(smooth, 12.5), 3.15625);
  const auto linear = made({{0, 3}, {10, 3}, {20, 4}, {30, 4}}, Taper::Linear);
  EXPECT_EQ(WidthProfile::width_at(linear, 12.5), 3.25);
}

TEST(WidthProfile, SortsStablyAndTheLaterKnotAtOneStationWins) {
  const auto profile = made({{20, 5}, {10, 3}, {0, 2}, {10, 4}}, Taper::Linear);
  // Both knots at station 10 stay, in the order given, and make a jump: the width climbs towards 3
  // before it and starts from 4 at it. An unstable sort could turn the jump round.
  EXPECT_EQ(profile.knots, (std::vector<WidthKnot>{{0, 2}, {10, 3}, {10, 4}, {20, 5}}));
  EXPECT_EQ(WidthProfile::width_at(profile, 5), 2.5);
  EXPECT_EQ(WidthProfile::width_at(profile, 10), 4);
  EXPECT_EQ(WidthProfile::width_at(profile, 15), 4.5);
}

TEST(WidthProfile, DriftingWidthsKeepTheirEnds) {
  // Each neighbour within 1e-12 of the next, the ends farther apart than that.
  const auto profile = made({{0, 3}, {1, 3 + 6e-13}, {2, 3 + 1.2e-12}}, Taper::Linear);
  // Comparing neighbours alone would find all three equal and lose the total drift, so only the
  // middle knot may go.
  EXPECT_EQ(profile.knots, (std::vector<WidthKnot>{{0, 3}, {2, 3 + 1.2e-12}}));
}

TEST(WidthProfile, RefusesMissingKnotsAndStationsThatAreNotFinite) {
  EXPECT_EQ(WidthProfile::make({}, Taper::Linear).error(), GeometryError::too_few_points(0));
  EXPECT_EQ(WidthProfile::make({{0, 3}, {NAN, 4}}, Taper::Linear).error(),
            GeometryError::non_finite_coordinate());
  EXPECT_EQ(WidthProfile::make({{INFINITY, 3}}, Taper::Linear).error(),
            GeometryError::non_finite_coordinate());
}

TEST(WidthProfile, Tapered) {
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  const struct {
    double start, length;
  } refused[] = {{5, 0}, {5, -1}, {5, NAN}, {5, inf}, {NAN, 10}, {max, max}};
  for (const auto& c : refused) {
    EXPECT_EQ(WidthProfile::tapered(c.start, c.length, 3, 4, Taper::Linear).error(),
              GeometryError::non_finite_coordinate())
        << c.start << " " << c.length;
  }
  EXPECT_EQ(WidthProfile::tapered(5, 10, 3, 3, Taper::Smooth).value(), WidthProfile::constant(3));
  const auto taper = WidthProfile::tapered(5, 10, 3, 4, Taper::Smooth).value();
  EXPECT_EQ(taper.knots, (std::vector<WidthKnot>{{5, 3}, {15, 4}}));
  EXPECT_EQ(taper.taper, Taper::Smooth);
}

TEST(WidthProfile, Poly3PiecesOfASmoothTaper) {
  const auto profile = made({{0, 3}, {10, 4}}, Taper::Smooth);
  const auto pieces = WidthProfile::poly3_pieces(profile, 0);
  // A rise of 1 over a length of 10 gives the coefficients 3 / 10² = 0.03 and -2 / 10³ = -0.002.
  // The second piece holds the width of 4 beyond the last knot.
  EXPECT_EQ(pieces.pieces,
            (std::vector<Poly3Piece>{{0, 3, 0, 0.03, -0.002}, {10, 4, 0, 0, 0}}));
}

TEST(WidthProfile, Poly3PiecesReproduceTheWidths) {
  for (const Taper taper : {Taper::Linear, Taper::Smooth}) {
    const auto profile = made({{8, 3}, {16, 4}, {16, 2}, {32, 5}}, taper);
    const auto pieces = WidthProfile::poly3_pieces(profile, 4);
    EXPECT_EQ(pieces.pieces.front().station, 4);
    for (double s = 0; s <= 40; s += 0.25) {
      // The pieces are asked from station 4 on, so the first knot, at 8, is asked at 4, the
      // station of the first piece. The step of 0.25 lands exactly on 16, where the width jumps
      // from 4 to 2 and both readings must take the later knot.
      EXPECT_NEAR(Poly3Profile::value_at(pieces, s - 4), WidthProfile::width_at(profile, s), 1e-9)
          << s;
    }
  }
}
