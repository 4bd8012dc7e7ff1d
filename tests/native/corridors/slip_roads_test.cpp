/*
 * Checks the points laid for slip roads of several kinds and the note raised when one is too
 * steep. The fixture begins a plan for a straight corridor, and `slip_road_points` then turns each
 * request into points using that context. Results are held against known nose positions and
 * against `ramp_connector` called directly, so a change to the connector moves both sides of those
 * comparisons. The grade tests use bare points first and then the whole planner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "corridors/plan/plan_context.hpp"
#include "corridors/ramps/ramp_connector.hpp"
#include "corridors/ramps/slip_road_line.hpp"
#include "plan_fixtures.hpp"

namespace korvane::environment {
namespace {

using core::Handedness;
using core::Point3;
using core::Side;
using fixtures::lone_ramp;
using fixtures::planned;
using fixtures::straight_corridor;

// `end` is where the slip road meets its connector: the last point of an on ramp, the first of an
// off ramp. It has to be read before the points are moved away, and keeps its default when there
// are none.
SlipRequest request(SlipKind kind, bool on, std::vector<Point3> points) {
  SlipRequest r;
  r.kind = kind;
  r.name = "ramp";
  r.carriageway = 1;  // the right one, with the centre line under right-hand traffic
  r.station = 500;
  r.on = on;
  if (!points.empty()) r.end = on ? points.back() : points.front();
  r.points = std::move(points);
  return r;
}

// Every step between consecutive points climbs at the same grade.
void expect_even_grade(std::span<const Point3> points) {
  // Needs at least one point, and neighbours that differ in plan, since each rise is divided by
  // its run.
  const double total_rise = points.back().z - points.front().z;
  double total_run = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    total_run += core::plan_distance(points[k - 1], points[k]);
  }
  for (std::size_t k = 1; k < points.size(); ++k) {
    EXPECT_NEAR((points[k].z - points[k - 1].z) / core::plan_distance(points[k - 1], points[k]),
                total_rise / total_run, 1e-9);
  }
}

class SlipRoadLine : public ::testing::Test {
 protected:
  // The plan must have begun before any slip road is asked for; a failed assertion here keeps the
  // test body from running.
  void SetUp() override { ASSERT_TRUE(begin_plan(ctx).ok()); }

  // Declared ahead of `ctx`, which is constructed from it, because members are initialised in
  // declaration order.
  const CorridorSpec spec = straight_corridor(2000);
  PlanContext ctx{spec, Handedness::RightHand};
  // 10 m before an on nose at 500 and after an off nose, 13.5 m out on the right.
  const Point3 on_nose{490, -13.5, 0};
  const Point3 off_nose{510, -13.5, 0};
};

// The far end keeps its height and the nose takes the carriageway's, 0. Heights between them are
// replaced by one even grade over the whole length, connector included, so only x is compared for
// the inner points. The off ramp mirrors this, with its connector first.
TEST_F(SlipRoadLine, GivenPointsJoinTheNoseByAConnectorAndAreRegraded) {
  const std::vector<Point3> given = {{300, -80, 12}, {400, -50, 11}, {450, -25, 10}};
  const auto on = slip_road_points(ctx, request(SlipKind::GivenPoints, true, given));
  ASSERT_TRUE(on.ok());
  EXPECT_EQ(on->front(), given[0]);
  EXPECT_EQ((*on)[1].x, given[1].x);
  EXPECT_EQ((*on)[2].x, given[2].x);  // where the connector starts
  EXPECT_NEAR(on->back().x, on_nose.x, 1e-9);
  EXPECT_NEAR(on->back().y, on_nose.y, 1e-9);
  EXPECT_EQ(on->back().z, 0);
  expect_even_grade(*on);

  std::vector<Point3> reversed(given.rbegin(), given.rend());
  const auto off = slip_road_points(ctx, request(SlipKind::GivenPoints, false, reversed));
  ASSERT_TRUE(off.ok());
  EXPECT_NEAR(off->front().x, off_nose.x, 1e-9);
  EXPECT_EQ(off->front().z, 0);
  EXPECT_EQ((*off)[off->size() - 2].x, reversed[1].x);
  EXPECT_EQ(off->back(), reversed[2]);
  expect_even_grade(*off);

  // One point alone is just the connector to it.
  const auto lone = slip_road_points(ctx, request(SlipKind::GivenPoints, true, {given[2]}));
  ASSERT_TRUE(lone.ok());
  EXPECT_EQ(lone->front(), given[2]);
  EXPECT_EQ(lone->size(), ramp_connector(450, -25, 0, 10, 490, -13.5, 0, 0).size());
}

// Unlike given points, a loop is graded on its own, here from 3 to 6, and the connector keeps its
// own heights. Its last point is also the connector's first and appears once, hence 2 + the
// connector's size.
TEST_F(SlipRoadLine, LoopIsRegradedToItsEndBeforeItsConnectorIsAdded) {
  // The loop's last point takes the end's height; the connector eases from there.
  SlipRequest loop =
      request(SlipKind::ParcloLoop, true, {{400, -60, 3}, {430, -40, 3}, {460, -30, 3}});
  loop.end = {460, -30, 6};
  const auto on = slip_road_points(ctx, loop);
  ASSERT_TRUE(on.ok());
  const std::vector<Point3> connector = ramp_connector(460, -30, 0, 6, 490, -13.5, 0, 0);
  ASSERT_EQ(on->size(), 2 + connector.size());
  EXPECT_EQ((*on)[0].z, 3);
  expect_even_grade(std::vector<Point3>{(*on)[0], (*on)[1], connector.front()});
  for (std::size_t k = 0; k < connector.size(); ++k) {
    EXPECT_NEAR((*on)[2 + k].z, connector[k].z, 1e-12) << k;
  }

  loop.on = false;
  loop.end = {400, -60, 3};
  const auto off = slip_road_points(ctx, loop);
  ASSERT_TRUE(off.ok());
  EXPECT_EQ(off->size(), ramp_connector(510, -13.5, 0, 0, 400, -60, 0, 3).size());
}

TEST_F(SlipRoadLine, FlyoversKeepTheirPointsAndNosesLayNone) {
  const std::vector<Point3> deck = {{0, 0, 0}, {50, 0, 4}, {100, 0, 7.5}};
  // The deck climbs at 8 % and then 7 %; getting it back unchanged shows that flyovers are not
  // regraded.
  EXPECT_EQ(slip_road_points(ctx, request(SlipKind::StackFlyover, true, deck)).value(), deck);
  for (const SlipKind kind : {SlipKind::CollectorNose, SlipKind::NoseOnly}) {
    EXPECT_TRUE(slip_road_points(ctx, request(kind, true, deck)).value().empty());
  }
}

// The steepest single step decides, not the average: the first row climbs 3 % and then 7.5 %, or
// 5.25 % overall, and is noted. A descent counts by its size, and exactly 7 % is not noted.
TEST(SlipRoadGrade, NotesAClimbOverSevenPercent) {
  const struct {
    std::vector<Point3> points;
    std::optional<std::string> note;
  } cases[] = {
      {{{0, 0, 0}, {10, 0, 0.3}, {20, 0, 1.05}},
       "exit: the slip road climbs 7.5 %, steeper than 7 %"},
      {{{0, 0, 0}, {10, 0, -0.75}}, "exit: the slip road climbs 7.5 %, steeper than 7 %"},
      {{{0, 0, 0}, {100, 0, 7}}, std::nullopt},
      {{{0, 0, 0}, {10, 0, 0.7}}, std::nullopt},
      {{{0, 0, 0}, {1e-6, 0, 5}, {10, 0, 5.5}}, std::nullopt},  // a step of 1e-6 m is skipped
  };
  for (const auto& c : cases) EXPECT_EQ(steep_slip_note("exit", c.points), c.note);
}

// Exit 4 ends 20 m up only 100 m on from its station, far over 7 %, while Exit 5 rises 2 m in 300
// m and adds no note. The percentage is left out of the check because it depends on the
// connector's length.
TEST(SlipRoadGrade, PlannerNotesASteepLoneRampUnderItsRoadName) {
  CorridorSpec spec = straight_corridor(2000);
  spec.ramps = {lone_ramp("Exit 4", 500, Side::Right, false, {600, -40, 20}),
                lone_ramp("Exit 5", 1000, Side::Right, false, {1300, -60, 2})};
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  ASSERT_EQ(plan.notes.size(), 1u);
  EXPECT_TRUE(plan.notes[0].starts_with("exit_4: the slip road climbs ")) << plan.notes[0];
  EXPECT_TRUE(plan.notes[0].ends_with(" %, steeper than 7 %")) << plan.notes[0];
}

}  // namespace
}  // namespace korvane::environment
