/*
 * Checks how points on the two sides of a ramp are sampled between two stations, and how a table
 * of crossings is searched for a flagged piece. The sampling tests run on a straight line along +x
 * with height 100 + s, so expected points can be worked out by hand. One test records which
 * stations the line is asked for; the others compare the two output lists, which lie on opposite
 * sides of the line and are appended to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "corridors/plan/flagged_crossing.hpp"
#include "corridors/ramps/ramp_point_at_sample.hpp"

namespace korvane::environment {
namespace {

using core::PlanPoint;
using core::Point3;

// A straight line along +x from the origin, its height 100 + s.
StationFn<PlanPoint> along_x() {
  return [](double s) { return PlanPoint{s, 0}; };
}
StationFn<double> rising() {
  return [](double s) { return 100 + s; };
}

// The sample sits at s0 + (s1 - s0) * i / n, so 4 to 8 with n = 2 and i = 1 gives 6. Its
// neighbours lie 1 m ahead and behind, held between 0 and the length: from 9.5 the one ahead stops
// at 10, but with a NaN length it stays at 10.5.
TEST(RampPointAtSample, ReadsTheDirectionAMetreEitherSideWithinTheLine) {
  const double nan = std::nan("");
  const struct {
    double s0, s1;
    std::uint64_t n, i;
    double length;
    std::vector<double> asked;  // the point, ahead, behind
  } cases[] = {
      {0, 10, 20, 1, 10, {0.5, 1.5, 0}},
      {0, 10, 20, 19, 10, {9.5, 10, 8.5}},
      {0, 10, 20, 19, nan, {9.5, 10.5, 8.5}},
      {4, 8, 2, 1, 10, {6, 7, 5}},
  };
  for (const auto& c : cases) {
    std::vector<double> asked;
    std::vector<Point3> first;
    std::vector<Point3> second;
    const RampSampleCapture capture{c.s0,
                                    c.s1,
                                    c.n,
                                    c.length,
                                    [&](double s) {
                                      // Recording the order as well as the values makes the test
                                      // fail if a neighbour is asked for twice or out of turn.
                                      asked.push_back(s);
                                      return PlanPoint{s, 0};
                                    },
                                    rising(),
                                    0,
                                    2};
    ramp_point_at_sample(capture, c.i, first, second);
    EXPECT_EQ(asked, c.asked);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], (Point3{c.asked[0], 2, 100 + c.asked[0]}));
    EXPECT_EQ(second[0], (Point3{c.asked[0], -2, 100 + c.asked[0]}));
  }
}

// The line heads along +x, so a reference pointing towards +y puts the first list at y = 2 and one
// towards -y puts it at -2. References along the line, 0 and pi, give +2.
TEST(RampPointAtSample, FirstListLiesOnTheSideOfTheReferenceHeading) {
  const double pi = std::numbers::pi;
  const struct {
    double reference;
    double first_y;
  } cases[] = {{0, 2}, {pi, 2}, {pi / 2, 2}, {-pi / 2, -2}, {3 * pi / 4, 2}, {-pi / 4, -2}};
  for (const auto& c : cases) {
    std::vector<Point3> first;
    std::vector<Point3> second;
    // With n = 2 over 0 to 10, the range 1 to 1 gives the one sample at 5.
    ramp_profile_points(along_x(), 10, 0, 10, 2, 1, 1, c.reference, 2, rising(), first, second);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].y, c.first_y, 1e-12) << c.reference;
    EXPECT_NEAR(second[0].y, -c.first_y, 1e-12) << c.reference;
  }
}

TEST(RampProfilePoints, SamplesTheRangeAskedAndAppends) {
  std::vector<Point3> first{{-1, -1, -1}};
  std::vector<Point3> second;
  // k0 = k1 = n: the one sample at s1.
  ramp_profile_points(along_x(), 20, 2, 12, 5, 5, 5, 0, 1, rising(), first, second);
  EXPECT_EQ(first, (std::vector<Point3>{{-1, -1, -1}, {12, 1, 112}}));
  EXPECT_EQ(second, (std::vector<Point3>{{12, -1, 112}}));
  // An empty range appends nothing.
  ramp_profile_points(along_x(), 20, 2, 12, 5, 3, 2, 0, 1, rising(), first, second);
  EXPECT_EQ(first.size(), 2u);
  // Every sample in order.
  second.clear();
  // Both ends of the range count: 0 to 5 gives six samples, 2 m apart, from 2 to 12.
  ramp_profile_points(along_x(), 20, 2, 12, 5, 0, 5, 0, 1, rising(), first, second);
  ASSERT_EQ(second.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(second[k].x, 2 + 2.0 * k);
}

// A crossing's second number is matched with a group's tag and its third picks the piece in that
// group. The result is an index into the crossings and follows their order, not that of the
// groups: in the fourth row crossings 1 and 2 both meet a flag, and 1 is returned.
TEST(AnyFlaggedInTable, FirstCrossingOnAFlaggedPieceOfAGroupOfItsTag) {
  const std::vector<TableCrossing> crossings{{0, 1, 0}, {5, 2, 1}, {9, 1, 1}};
  const struct {
    std::vector<PieceGroup> groups;
    std::optional<std::size_t> found;
  } cases[] = {
      {{}, std::nullopt},
      {{{1, {{false}, {false}}}, {2, {{false}, {false}}}}, std::nullopt},
      {{{1, {{false}, {true}}}, {2, {{false}, {false}}}}, 2},
      {{{2, {{false}, {true}}}, {1, {{false}, {true}}}}, 1},
      // Every group of the tag is looked at, not only the first.
      {{{1, {{false}, {false}}}, {1, {{true}, {false}}}}, 0},
      // A flag in a group of another tag does not count.
      {{{3, {{true}, {true}}}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(any_flagged_in_table(crossings, c.groups), c.found);
}

}  // namespace
}  // namespace korvane::environment
