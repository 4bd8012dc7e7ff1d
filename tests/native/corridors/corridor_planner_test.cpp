/*
 * Runs the corridor planner from a CorridorSpec to a finished plan or a refusal, and checks the
 * roads, junctions, connections and notes that come out. The fixtures supply a straight corridor
 * and a lone ramp; each test changes a few fields and then compares the plan or the exact message.
 * Refusals are worded with the name of their owner, so the name in front is part of what is
 * tested. Flyover noses are passed beside the spec, not inside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corridors/plan/cross_section.hpp"
#include "plan_fixtures.hpp"

namespace korvane::environment {
namespace {

using core::Handedness;
using core::Side;
using fixtures::lone_ramp;
using fixtures::planned;
using fixtures::refusal;
using fixtures::road_named;
using fixtures::road_names;
using fixtures::straight_corridor;

TEST(CorridorPlanner, BareCorridorIsOnePieceEachWayOnItsOwnSideAndDirection) {
  // Under right-hand traffic the right carriageway runs with the centre line, under
  // left-hand traffic the left one; each runs along its inner edge, median/2 = 2.25 m out.
  const struct {
    Handedness handedness;
    double left_first_x;
    double right_first_x;
  } cases[] = {{Handedness::RightHand, 1000, 0}, {Handedness::LeftHand, 0, 1000}};
  CorridorSpec spec = straight_corridor(1000);
  // The plan keeps the name as given, leading space included, while road names are built from a
  // lower-case form with underscores: a4_north.
  spec.name = " A4 North";
  for (const auto& c : cases) {
    const CorridorPlanData plan = planned(spec, c.handedness);
    EXPECT_EQ(plan.name, " A4 North");
    ASSERT_EQ(road_names(plan), (std::vector<std::string>{"a4_north_left_0", "a4_north_right_0"}));
    EXPECT_TRUE(plan.junctions.empty());
    EXPECT_TRUE(plan.connections.empty());
    EXPECT_TRUE(plan.signals.empty());
    EXPECT_TRUE(plan.structures.empty());
    EXPECT_TRUE(plan.notes.empty());

    const struct {
      const PlanRoad& road;
      double first_x;
      double y;
    } sides[] = {{plan.roads[0], c.left_first_x, 2.25}, {plan.roads[1], c.right_first_x, -2.25}};
    for (const auto& side : sides) {
      const PlanRoad& road = side.road;
      ASSERT_EQ(road.points.size(), 201u);  // every 5 m
      EXPECT_EQ(road.points.front().x, side.first_x) << road.name;
      // The last x mirrors the first, 1000 to 0 or 0 to 1000, so the pair fixes the direction of
      // travel and not just the extent.
      EXPECT_EQ(road.points.back().x, 1000 - side.first_x) << road.name;
      for (const core::Point3& p : road.points) EXPECT_NEAR(p.y, side.y, 1e-9) << road.name;
      EXPECT_EQ(road.lanes, carriageway_lanes(spec.standard, 2, std::nullopt,
                                              c.handedness == Handedness::LeftHand));
      EXPECT_TRUE(road.sections.empty());
      EXPECT_EQ(road.speed_limit_kph, 100);
      EXPECT_TRUE(road.corridor);
      EXPECT_EQ(road.type, core::RoadType::Motorway);
      EXPECT_EQ(road.form, core::RoadForm::Motorway);
    }
  }
}

TEST(CorridorPlanner, ShortCorridorWithoutNosesIsStillOnePieceEachWay) {
  const CorridorPlanData plan = planned(straight_corridor(12), Handedness::RightHand);
  EXPECT_EQ(road_names(plan), (std::vector<std::string>{"m1_left_0", "m1_right_0"}));
  // 12 m needs three steps to stay within 5 m each, hence four points.
  EXPECT_EQ(plan.roads[0].points.size(), 4u);
}

TEST(CorridorPlanner, NotesComeInOrderAndARefusalKeepsNone) {
  CorridorSpec spec = straight_corridor(2000);
  spec.profile = {{0, 0}, {2000, 100}};  // 5 %, over the 3 % of 100 km/h
  // The transition asks for the whole corridor, but 30 m of it cannot be used, leaving 1970 m. The
  // note on it comes twice, after the one on the profile, and the exact order is compared.
  spec.end_transition = 2000;
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  const std::string shortened =
      "m1: only 1970 m of the 2000 m transition at the corridor's end fits";
  EXPECT_EQ(plan.notes,
            (std::vector<std::string>{
                "the profile climbs 5.0 %, steeper than the 3.0 % the design speed allows",
                shortened, shortened}));

  spec.ramps.push_back(lone_ramp("--", 500, Side::Right, false));
  EXPECT_EQ(refusal(spec, Handedness::RightHand),
            "a ramp named \"--\" has nothing to name it after");
  // Leading dashes are dropped from a road name, so "--x" still leaves "x" while "--" leaves
  // nothing.
  spec.ramps.back().name = "--x";
  EXPECT_NE(road_named(planned(spec, Handedness::RightHand), "x"), nullptr);
}

TEST(CorridorPlanner, DescriptionRefusalsComeUnchanged) {
  CorridorSpec spec = straight_corridor(100);
  spec.lanes = 7;
  EXPECT_EQ(refusal(spec, Handedness::RightHand), "a corridor of 7 lanes each way is not one");
  // The spec starts afresh, since the lane count would otherwise be refused again before the
  // repeated point showed.
  spec = straight_corridor(100);
  spec.centre.push_back(spec.centre.back());
  EXPECT_EQ(refusal(spec, Handedness::RightHand), "a corridor's centre line repeats a point");
}

TEST(CorridorPlanner, RefusesNumbersThatAreNotFiniteUnderTheirOwnersName) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  // Each case begins with a valid corridor and ramp and spoils them in one place, so the message
  // can only come from that change.
  const auto with = [](auto change) {
    CorridorSpec spec = straight_corridor(1000);
    spec.ramps.push_back(lone_ramp("Exit 4", 500, Side::Right, false, {600, -40, 0}));
    change(spec);
    return spec;
  };
  // Corridor fields are reported under "m1" and ramp fields under "Exit 4", the name as written. A
  // stretch is called out by its end whether its first or its second station is bad, and a bad
  // second stretch is found behind a good first one. A ramp's end point gets the general
  // coordinate message, with no field named.
  const struct {
    CorridorSpec spec;
    const char* message;
  } cases[] = {
      {with([&](CorridorSpec& s) { s.end_transition = nan; }),
       "m1: end_transition must be a finite number, not NaN"},
      {with([&](CorridorSpec& s) { s.elevated_height = inf; }),
       "m1: elevated_height must be a finite number, not inf"},
      {with([&](CorridorSpec& s) { s.sunken_depth = -inf; }),
       "m1: sunken_depth must be a finite number, not -inf"},
      {with([&](CorridorSpec& s) { s.elevated = {{100, 300}, {nan, 900}}; }),
       "m1: an elevated stretch's end must be a finite number, not NaN"},
      {with([&](CorridorSpec& s) { s.sunken = {{100, inf}}; }),
       "m1: a sunken stretch's end must be a finite number, not inf"},
      {with([&](CorridorSpec& s) { s.ramps[0].at = nan; }),
       "Exit 4: at must be a finite number, not NaN"},
      {with([&](CorridorSpec& s) { s.ramps[0].end.z = -inf; }),
       "Exit 4: a coordinate was not finite"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.spec, Handedness::RightHand), c.message);
}

TEST(CorridorPlanner, RefusesLinesOverThePointLimit) {
  // A ramp end far out asks a connector of more points than any count holds.
  CorridorSpec spec = straight_corridor(1000);
  // The count would not fit an integer, so the message shows the largest 64-bit value, 2^64 - 1,
  // instead of a wrapped number that might pass the limit.
  spec.ramps.push_back(lone_ramp("Exit", 500, Side::Right, false, {1e300, 0, 0}));
  EXPECT_EQ(refusal(spec, Handedness::RightHand),
            "exit: a line of the plan would need 18446744073709551615 points, more than the "
            "limit of 1000000");
  // 1e7 m in 5 m steps is about 2000000 points. Only the leading digits are compared, because the
  // exact count depends on the connector's shape.
  spec.ramps[0].end = {500, 1e7, 0};
  const std::string message = refusal(spec, Handedness::RightHand);
  EXPECT_TRUE(message.starts_with("exit: a line of the plan would need 200000")) << message;

  // 5000 km of carriageway in one piece: 1000000 steps of 5 m.
  EXPECT_EQ(refusal(straight_corridor(5e6), Handedness::RightHand),
            "m1: a line of the plan would need 1000001 points, more than the limit of 1000000");
}

TEST(CorridorPlanner, NoseStationsThatAreNotNumbersAreRefusedNotSorted) {
  // NaN compares false with every number, which breaks the ordering std::sort relies on. It stands
  // between 700 and 300, stations out of order, and must be refused by name of carriageway before
  // any sorting matters.
  const FlyoverNose noses[] = {{"f1", 700, Side::Right, false},
                               {"f2", std::nan(""), Side::Right, true},
                               {"f3", 300, Side::Right, false}};
  EXPECT_EQ(refusal(straight_corridor(1000), Handedness::RightHand, noses),
            "m1: the slip road at NaN m on the right carriageway is too close to another, or to "
            "the corridor's start");
}

TEST(CorridorPlanner, FlyoverNosesCutTheBranchAndLayNoRoad) {
  // The nose at 300 m splits only the left carriageway, and its junction is named after the
  // corridor and the nose. No road called fly_ne appears in this plan.
  const FlyoverNose noses[] = {{"fly_ne", 300, Side::Left, true}};
  const CorridorPlanData plan = planned(straight_corridor(1000), Handedness::RightHand, noses);
  EXPECT_EQ(road_names(plan),
            (std::vector<std::string>{"m1_left_0", "m1_left_1", "m1_right_0"}));
  EXPECT_EQ(plan.junctions, std::vector<std::string>{"m1_fly_ne"});
  // The flyover's lane (one cross-section in the plan it belongs to) into the acceleration
  // lane of the piece after the nose.
  ASSERT_FALSE(plan.connections.empty());
  // Traffic goes from lane 1 of fly_ne to lane 3 of m1_left_1. The connection names a road that
  // this plan does not hold, so code reading connections cannot count on finding both ends among
  // its roads.
  EXPECT_EQ(plan.connections.back(),
            PlanConnection(Movement{"fly_ne", 1, "m1_left_1", 3, "m1_fly_ne"}));
}

}  // namespace
}  // namespace korvane::environment
