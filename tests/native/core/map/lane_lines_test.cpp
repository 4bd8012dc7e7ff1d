// Lane lines in the direction of travel, points along curves and two-point segments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/geometry/curve_from_points.hpp"
#include "core/geometry/curve_walk.hpp"
#include "core/map/lane_lines.hpp"

namespace korvane::core {
namespace {

// An L-shaped polyline: 3 m along +x, then 4 m along +y.
const Curve kElbow{Polyline3{{{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}}};

// from_end chooses the end the distance is measured from. The distance itself may be negative, NaN
// or longer than the curve.
struct DistanceCase {
  bool from_end;
  double distance;
  Point3 expected;
};

class PointAtDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(PointAtDistance, WalksThePolylineFromTheNamedEnd) {
  const DistanceCase c = GetParam();
  auto point = point_at_distance(kElbow, 2, c.from_end, c.distance);
  ASSERT_TRUE(point.ok());
  EXPECT_EQ(*point, c.expected);
}

// The curve is 7 m long. From the start, 5 m uses up the 3 m leg and climbs 2 m, giving (3, 2, 0);
// from the end, 6 m goes down the 4 m leg and 2 m back, giving (1, 0, 0). Negative and NaN
// distances stay at the start, and 99 stops at the far end.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointAtDistance,
    ::testing::Values(DistanceCase{false, 0, {0, 0, 0}}, DistanceCase{false, -2, {0, 0, 0}},
                      DistanceCase{false, std::numeric_limits<double>::quiet_NaN(), {0, 0, 0}},
                      DistanceCase{false, 1.5, {1.5, 0, 0}}, DistanceCase{false, 5, {3, 2, 0}},
                      DistanceCase{false, 99, {3, 4, 0}}, DistanceCase{true, 1, {3, 3, 0}},
                      DistanceCase{true, 6, {1, 0, 0}}));

TEST(SegmentCurve, RefusesPointsThatAreNotFiniteOrTooClose) {
  auto made = segment_curve({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(*made, (Curve{Polyline3{{{0, 0, 0}, {1, 0, 0}}}}));
  // Points 1e-10 apart count as one and the same, so the error reports a single usable point.
  EXPECT_EQ(segment_curve({0, 0, 0}, {1e-10, 0, 0}).error(), GeometryError::too_few_points(1));
  EXPECT_EQ(segment_curve({0, NAN, 0}, {1, 0, 0}).error(), GeometryError::non_finite_coordinate());
}

// The geometry is the same for both directions, with the left boundary at y = 1. Only the
// direction field tells which way traffic moves.
Lane lane_along_x(Direction direction) {
  Lane lane;
  lane.direction = direction;
  lane.left_boundary = Curve{Line3{{0, 1, 0}, {10, 1, 0}}};
  lane.right_boundary = Curve{Line3{{0, -1, 0}, {10, -1, 0}}};
  lane.centerline = Curve{Polyline3{{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}}};
  return lane;
}

TEST(LaneCenterline, ABackwardLaneSwapsAndReversesItsLines) {
  const Lane forward = lane_along_x(Direction::Forward);
  auto lines = lane_centerline(forward, 2);
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(*lines, (LaneLines{forward.left_boundary, forward.right_boundary, forward.centerline}));

  auto back = lane_centerline(lane_along_x(Direction::Backward), 2);
  ASSERT_TRUE(back.ok());
  // Travelling towards -x, the left-hand side is y = -1. The left line is therefore the stored
  // right boundary, reversed so that it also starts at x = 10.
  EXPECT_EQ(back->left, (Curve{Line3{{10, -1, 0}, {0, -1, 0}}}));
  EXPECT_EQ(back->right, (Curve{Line3{{10, 1, 0}, {0, 1, 0}}}));
  EXPECT_EQ(Curve::start(back->centre), (Point3{10, 0, 0}));

  auto along = lane_centerline_along_travel(lane_along_x(Direction::Backward), 2);
  ASSERT_TRUE(along.ok());
  // The stored vertices come back in travel order, with the middle one kept and none added on the
  // straight runs.
  EXPECT_EQ(*along, (std::vector<Point3>{{10, 0, 0}, {5, 0, 0}, {0, 0, 0}}));
}

}  // namespace
}  // namespace korvane::core
