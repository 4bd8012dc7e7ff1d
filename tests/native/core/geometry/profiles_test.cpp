/*
 * Checks three kinds of value that vary with station: a lane's inner and outer heights, piecewise
 * cubics, and road heights with rounded grade changes. Each is built by a function that refuses
 * bad input with an error, then evaluated at stations inside and outside its range. Outside it,
 * lane heights hold their end values, a cubic profile holds its start value before the first
 * piece, and the vertical profile goes on along its first grade.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/lane_height.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/vertical_profile.hpp"

using namespace korvane::core;

// Heights as small as 1e-13 count as zero, and a height that is zero throughout keeps no knots, so
// it equals a default LaneHeight.
TEST(LaneHeight, NearZeroHeightsAreTheSurface) {
  EXPECT_EQ(LaneHeight::constant(0, 0).value(), LaneHeight{});
  EXPECT_EQ(LaneHeight::constant(1e-13, -1e-13).value(), LaneHeight{});
  EXPECT_EQ(LaneHeight::at(LaneHeight{}, 7), (InnerOuter{0, 0}));
  EXPECT_EQ(LaneHeight::constant(0.15, 0).value().knots, (std::vector<HeightKnot>{{0, 0.15, 0}}));
  EXPECT_EQ(LaneHeight::between(0, 10, 0, 0, 1e-13, 0).value(), LaneHeight{});
}

TEST(LaneHeight, RefusesValuesThatAreNotFinite) {
  EXPECT_EQ(LaneHeight::constant(NAN, 0).error(), GeometryError::non_finite_coordinate());
  EXPECT_EQ(LaneHeight::constant(0, INFINITY).error(), GeometryError::non_finite_coordinate());
  // Puts NaN in each argument in turn, so that no single one can go unchecked.
  for (int k = 0; k < 6; ++k) {
    double v[6] = {0, 10, 0.5, 0.5, 1, 1};
    v[k] = NAN;
    EXPECT_EQ(LaneHeight::between(v[0], v[1], v[2], v[3], v[4], v[5]).error(),
              GeometryError::non_finite_coordinate())
        << k;
  }
}

TEST(LaneHeight, BetweenPutsTheKnotsInStationOrderAndInterpolates) {
  // The arguments are two stations, then inner and outer at the first, then inner and outer at the
  // second. Station 10 is given first here, so its pair (1, 2) has to move with it when the knots
  // are sorted.
  const auto height = LaneHeight::between(10, 0, 1, 2, 0.5, 0).value();
  EXPECT_EQ(height.knots, (std::vector<HeightKnot>{{0, 0.5, 0}, {10, 1, 2}}));
  const struct {
    double s;
    InnerOuter expected;
  } cases[] = {{-1, {0.5, 0}}, {0, {0.5, 0}}, {2.5, {0.625, 0.5}}, {10, {1, 2}}, {20, {1, 2}}};
  // At 2.5, a quarter of the way, inner is 0.5 + 0.25 · 0.5 = 0.625 and outer is 0.25 · 2 = 0.5.
  for (const auto& c : cases) EXPECT_EQ(LaneHeight::at(height, c.s), c.expected) << c.s;
}

TEST(Poly3Profile, MakeSortsStablyAndRefusesFieldsThatAreNotFinite) {
  EXPECT_EQ(Poly3Profile::make({}).value(), Poly3Profile::zero());
  EXPECT_EQ(Poly3Profile::zero().pieces, (std::vector<Poly3Piece>{{0, 0, 0, 0, 0}}));
  EXPECT_EQ(Poly3Profile::constant(1.5).pieces, (std::vector<Poly3Piece>{{0, 1.5, 0, 0, 0}}));
  // Two pieces share station 10 and must stay in the order given, so the sort has to be stable.
  const auto sorted = Poly3Profile::make({{10, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {10, 3, 0, 0, 0}});
  EXPECT_EQ(sorted.value().pieces,
            (std::vector<Poly3Piece>{{0, 2, 0, 0, 0}, {10, 1, 0, 0, 0}, {10, 3, 0, 0, 0}}));
  for (int k = 0; k < 5; ++k) {
    double f[5] = {0, 1, 2, 3, 4};
    f[k] = INFINITY;
    EXPECT_EQ(Poly3Profile::make({{f[0], f[1], f[2], f[3], f[4]}}).error(),
              GeometryError::non_finite_coordinate());
  }
}

TEST(Poly3Profile, ValueAtPicksThePieceWithinTheSlackAndHoldsTheStart) {
  const auto profile = Poly3Profile::make({{0, 1, 0.5, 0, 0}, {10, 2, 0, 1, 0}}).value();
  // A station 5e-10 short of a piece's start already belongs to that piece. The offset ds is then
  // slightly negative and is used as it is, not raised to 0.
  const double just_short = 9.9999999995;
  const double ds = just_short - 10;
  EXPECT_LT(ds, 0);
  EXPECT_EQ(Poly3Profile::value_at(profile, just_short), 2 + ds * ds);
  // Before the start the value is held at 1; running the first piece backwards would give 1 - 2.5
  // = -1.5.
  EXPECT_EQ(Poly3Profile::value_at(profile, -5), 1);
  EXPECT_EQ(Poly3Profile::value_at(profile, 4), 3);
  EXPECT_EQ(Poly3Profile::value_at(profile, 12), 6);
  EXPECT_EQ(Poly3Profile::value_at(profile, NAN), 1);
}

TEST(VerticalProfile, ParabolicCurveAtAnInteriorPoint) {
  // The grade changes from 0.02 to -0.02, so radius 1000 gives a half-length of 1000 · 0.04 / 2 =
  // 20 and a curve from 80 to 120. At its middle it lies 20² / 2000 = 0.2 below the vertex, at
  // 1.8.
  const auto profile = VerticalProfile::make({{0, 0}, {100, 2}, {200, 0}}, 1000).value();
  EXPECT_EQ(profile.radii, (std::vector<double>{1000, 1000, 1000}));
  const struct {
    double s, z;
  } cases[] = {{100, 1.8}, {80, 1.6}, {120, 1.6}, {60, 1.2}, {0, 0}, {200, 0}, {-50, -1}};
  for (const auto& c : cases) EXPECT_NEAR(VerticalProfile::evaluate(profile, c.s), c.z, 1e-12);
  // Grades on the curve lie between those of its two sides, so the steepest is a side's own 0.02.
  EXPECT_NEAR(VerticalProfile::max_grade(profile), 0.02, 1e-15);
}

TEST(VerticalProfile, ExactValuesWithRepresentableGrades) {
  // Grades 1/64 and -1/64, change -1/32, half-length min(1024/64, 64, 64) = 16.
  const auto profile = VerticalProfile::make({{0, 0}, {128, 2}, {256, 0}}, 1024).value();
  // Powers of two make these sums exact. At 120, 8 m into the curve that starts at 112: 1.75 +
  // 8/64 - 8²/2048 = 1.84375.
  const struct {
    double s, z;
  } cases[] = {{128, 1.875}, {112, 1.75}, {144, 1.75}, {64, 1}, {120, 1.84375}};
  for (const auto& c : cases) EXPECT_EQ(VerticalProfile::evaluate(profile, c.s), c.z) << c.s;
  EXPECT_EQ(VerticalProfile::max_grade(profile), 1.0 / 64);
  // A radius of 0 leaves a sharp vertex.
  const auto sharp = VerticalProfile::make({{0, 0}, {128, 2}, {256, 0}}, 0).value();
  EXPECT_EQ(VerticalProfile::evaluate(sharp, 128), 2);
}

TEST(VerticalProfile, MakeRefusals) {
  EXPECT_EQ(VerticalProfile::make({{0, 0}}, 1000).error(), GeometryError::too_few_points(1));
  // Stations must rise by more than a tiny amount: 5e-7 is too little, and going backwards gives
  // the same error.
  EXPECT_EQ(VerticalProfile::make({{0, 0}, {0.0000005, 1}}, 1000).error(),
            GeometryError::no_horizontal_extent());
  EXPECT_EQ(VerticalProfile::make({{10, 0}, {0, 1}}, 1000).error(),
            GeometryError::no_horizontal_extent());
  // A negative radius is finite yet refused with this same error, while 0 is allowed and means no
  // rounding.
  EXPECT_EQ(VerticalProfile::make({{0, 0}, {10, 1}}, -1).error(),
            GeometryError::non_finite_coordinate());
  EXPECT_EQ(VerticalProfile::make({{0, 0}, {10, NAN}}, 1000).error(),
            GeometryError::non_finite_coordinate());
  EXPECT_EQ(VerticalProfile::make({{0, 0}, {10, 1}}, INFINITY).error(),
            GeometryError::non_finite_coordinate());
}
