/*
 * Checks the plan geometry and heights that ramps are built from: running stations, the first
 * crossing of two polylines, the climb to a deck and back, the choice of lanes and the span of a
 * viaduct. Stations are plan lengths, so heights in the inputs do not affect them. The crossing
 * search is tested twice, by hand-worked rows and against a scan of random lines pair by pair.
 * That scan calls the same search on single segments, so it checks the order and the stations of
 * hits, while the rows check the crossing itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "corridors/ramps/crossroad_lanes.hpp"
#include "corridors/ramps/plan_crossing.hpp"
#include "corridors/ramps/ramp_heights.hpp"
#include "corridors/ramps/viaduct_span.hpp"
#include "support/fault.hpp"

namespace korvane::environment {
namespace {

using core::Point3;

// The second step is 3-4-5 in plan and adds 5 despite its rise of 100; the third changes height
// alone and adds 0, so a station can repeat.
TEST(PlanStations, RunningPlanLengthIgnoringHeight) {
  EXPECT_EQ(plan_stations(std::vector<Point3>{{0, 0, 0}, {3, 4, 100}, {3, 4, 5}, {3, 6, 0}}),
            (std::vector<double>{0, 5, 5, 7}));
  EXPECT_EQ(plan_stations(std::vector<Point3>{{1, 1, 1}}), (std::vector<double>{0}));
}

// Stations are measured along each polyline from its own start. In the row expecting 8 and 9, b's
// first segment meets a at station 15, but its second meets a's earlier segment at (8, 0): 8 along
// a, and 4 + 5 = 9 along b.
TEST(FirstPlanCrossing, FirstByTheFirstPolylineThenTheSecond) {
  const struct {
    std::vector<Point3> a;
    std::vector<Point3> b;
    std::optional<PlanCrossing> expected;
  } cases[] = {
      // A plain crossing, heights ignored.
      {{{0, 0, 0}, {10, 10, 5}},
       {{0, 10, 9}, {10, 0, 9}},
       PlanCrossing{std::hypot(5, 5), std::hypot(5, 5)}},
      // Touching at a shared vertex counts.
      {{{0, 0, 0}, {5, 0, 0}, {10, 5, 0}}, {{5, 0, 0}, {5, -10, 0}}, PlanCrossing{5, 0}},
      // Collinear overlap and parallel segments never cross.
      {{{0, 0, 0}, {10, 0, 0}}, {{5, 0, 0}, {15, 0, 0}}, std::nullopt},
      {{{0, 0, 0}, {10, 0, 0}}, {{0, 1, 0}, {10, 1, 0}}, std::nullopt},
      // a's earlier segment wins over b's earlier segment.
      {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
       {{12, 5, 0}, {8, 5, 0}, {8, -5, 0}},
       PlanCrossing{8, 9}},
      // Within one segment of a, b's earlier segment wins, not the point nearer a's start.
      {{{0, 0, 0}, {20, 0, 0}},
       {{15, 5, 0}, {15, -5, 0}, {5, -5, 0}, {5, 5, 0}},
       PlanCrossing{15, 5}},
      // Fewer than two vertices, or a coordinate that is not a number.
      {{{0, 0, 0}}, {{0, 10, 0}, {10, 0, 0}}, std::nullopt},
      {{{0, 0, 0}, {10, 10, 0}}, {}, std::nullopt},
      {{{0, 0, 0}, {10, 10, 0}}, {{0, 10, 0}, {NAN, 0, 0}}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found = first_plan_crossing(c.a, c.b);
    // The two must agree on whether there is a crossing before either is dereferenced below.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_DOUBLE_EQ(found->station_a, c.expected->station_a);
      EXPECT_DOUBLE_EQ(found->station_b, c.expected->station_b);
    }
  }
}

// Every pair in order, as a reference for the search by cells.
std::optional<PlanCrossing> every_pair(const std::vector<Point3>& a, const std::vector<Point3>& b) {
  // Each hit is measured from the start of its own pair of segments, so the station of that start
  // is added back. The outer loop runs over a, which gives a's earlier segment priority, then b's.
  const auto sa = plan_stations(a);
  const auto sb = plan_stations(b);
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
      const std::vector<Point3> one_a{a[i], a[i + 1]};
      const std::vector<Point3> one_b{b[j], b[j + 1]};
      if (const auto hit = first_plan_crossing(one_a, one_b)) {
        return PlanCrossing{sa[i] + hit->station_a, sb[j] + hit->station_b};
      }
    }
  }
  return std::nullopt;
}

// Lines with many short segments and lines with few long ones exercise the search by cells where
// one segment covers many cells. The seed is fixed, so a failing trial number can be run again
// with the same library.
TEST(FirstPlanCrossing, FindsWhatAScanOfEveryPairFinds) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> step(-4, 4);
  std::uniform_real_distribution<double> far(-300, 300);
  for (int trial = 0; trial < 40; ++trial) {
    // A wandering ramp of short steps against a line of long ones, sharing some vertices.
    std::vector<Point3> a{{0, 0, 0}};
    for (int k = 0; k < 150; ++k) {
      a.push_back({a.back().x + step(random), a.back().y + step(random), 0});
    }
    std::vector<Point3> b;
    // The divisor cycles through 1, 2 and 3, so x spreads over 300, 150 or 100 m either side while
    // y stays within 30 m.
    for (int k = 0; k < 6; ++k) b.push_back({far(random) / (trial % 3 + 1), far(random) / 10, 0});
    // Every fourth trial puts a vertex of a into b, so the lines touch exactly at a vertex, where
    // rounding could lose or double a hit.
    if (trial % 4 == 0) b.insert(b.begin() + 2, a[60]);
    const auto expected = every_pair(a, b);
    const auto found = first_plan_crossing(a, b);
    ASSERT_EQ(found.has_value(), expected.has_value()) << trial;
    if (found) {
      // A tolerance is needed because the scan adds a local station to a running one, which can
      // round differently.
      EXPECT_NEAR(found->station_a, expected->station_a, 1e-9) << trial;
      EXPECT_NEAR(found->station_b, expected->station_b, 1e-9) << trial;
    }
  }
}

// The deck at height 6 runs from station 60 to 140 of 200. The climb is 6 / 60 = 0.1 and the
// descent (6 - 2) / (200 - 140) = 0.0667, both given as positive grades.
TEST(RampHeights, ClimbsToTheDeckAndComesDown) {
  std::vector<double> stations;
  for (int k = 0; k <= 20; ++k) stations.push_back(10.0 * k);
  const auto ramp = ramp_heights(stations, 0, 6, 60, 140, 2, 450).value();
  EXPECT_DOUBLE_EQ(ramp.grade_up, 0.1);
  EXPECT_DOUBLE_EQ(ramp.grade_down, 0.0666666666666666667);
  ASSERT_EQ(ramp.heights.size(), stations.size());
  EXPECT_EQ(ramp.heights.front(), 0);
  EXPECT_DOUBLE_EQ(ramp.heights[3], 3);  // on the straight grade, clear of the curves
  EXPECT_DOUBLE_EQ(ramp.heights[10], 6);
  EXPECT_DOUBLE_EQ(ramp.heights.back(), 2);

  // A climb or descent of 1 m or less: no heights, an infinite grade.
  const struct {
    double s_up;
    double s_down;
    bool up_infinite;
    bool down_infinite;
  } short_ones[] = {{1, 140, true, false}, {0.5, 199.5, true, true}, {60, 199, false, true},
                    {NAN, 140, true, false}};
  // One short side is enough to leave the heights empty, while the other side keeps its finite
  // grade. A NaN station counts as short, and a side of exactly 1 m does too: 200 - 199 in the
  // third row.
  for (const auto& c : short_ones) {
    const auto r = ramp_heights(stations, 0, 6, c.s_up, c.s_down, 2, 450).value();
    EXPECT_TRUE(r.heights.empty());
    EXPECT_EQ(std::isinf(r.grade_up), c.up_infinite) << c.s_up;
    EXPECT_EQ(std::isinf(r.grade_down), c.down_infinite) << c.s_down;
  }
  EXPECT_EQ(ramp_heights(stations, 0, 6, 100, 100, 2, 450).error().message(),
            "the curve has no extent in the horizontal plane");
  EXPECT_EQ(ramp_heights(stations, 0, 6, 60, 140, 2, NAN).error().message(),
            "a coordinate was not finite");
  // Bad numbers come back as an error value, but an empty station list is a broken precondition
  // and throws.
  EXPECT_THROW((void)ramp_heights({}, 0, 6, 60, 140, 2, 450), support::InternalFault);
}

// The results are positions in the span passed in, counting lanes of other types and directions,
// so the second forward driving lane is 4.
TEST(DrivingLaneIndices, DrivingLanesOfOneDirectionInListOrder) {
  const auto lane = [](core::Direction direction, core::LaneType type) {
    core::LaneSpec spec;
    spec.direction = direction;
    spec.lane_type = type;
    return spec;
  };
  using core::Direction;
  using core::LaneType;
  const std::vector<core::LaneSpec> lanes = {
      lane(Direction::Forward, LaneType::Driving), lane(Direction::Backward, LaneType::Driving),
      lane(Direction::Forward, LaneType::Sidewalk), lane(Direction::Forward, LaneType::Shoulder),
      lane(Direction::Forward, LaneType::Driving)};
  EXPECT_EQ(driving_lane_indices(std::span(lanes).first(3), Direction::Forward),
            (std::vector<std::size_t>{0}));
  EXPECT_EQ(driving_lane_indices(std::span(lanes).first(3), Direction::Backward),
            (std::vector<std::size_t>{1}));
  EXPECT_EQ(driving_lane_indices(lanes, Direction::Forward), (std::vector<std::size_t>{0, 4}));
}

// The road is 50 + 10 = 60 m long in plan. Ends beyond it are pulled in, 80 to 60 and -5 to 0, and
// a NaN start becomes 0. A road of one point has no length, so its span ends at 0.
TEST(ViaductSpan, ClampsTheSpanToTheRoad) {
  const std::vector<Point3> road = {{0, 0, 0}, {30, 40, 9}, {30, 50, 9}};
  const struct {
    double from;
    double to;
    double span_from;
    double span_to;
  } cases[] = {{10, 40, 10, 40}, {-5, 80, 0, 60}, {NAN, 20, 0, 20}};
  for (const auto& c : cases) {
    const PlanStructure s = viaduct_span("m1_left_0", road, c.from, c.to);
    EXPECT_EQ(s, (PlanStructure{{PlanSpan{"m1_left_0", c.span_from, c.span_to}},
                                core::BridgeForm::Viaduct}))
        << c.from << " " << c.to;
  }
  EXPECT_EQ(viaduct_span("r", std::span(road).first(1), 0, 10).spans[0].to, 0);
}

}  // namespace
}  // namespace korvane::environment
