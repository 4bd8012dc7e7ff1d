/*
 * Checks how the last stretch of a corridor is cut into pieces with falling speed limits. The list
 * of speeds is tested alone first; the other tests plan a straight corridor along x and read its
 * roads back as text through pieces(). The transition length is shared evenly between the speeds,
 * and the cases cover steps that fit, steps that are too short and a transition cut down to leave
 * room for a ramp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corridors/planner/end_transition.hpp"
#include "plan_fixtures.hpp"

namespace korvane::environment {
namespace {

using core::Handedness;
using core::RoadForm;
using core::RoadType;
using core::Side;
using fixtures::lone_ramp;
using fixtures::planned;
using fixtures::straight_corridor;

// "name x0..x1 speed type form" of every road, x rounded to whole metres.
std::vector<std::string> pieces(const CorridorPlanData& plan) {
  std::vector<std::string> out;
  for (const PlanRoad& road : plan.roads) {
    // The range runs from a road's first point to its last, so a carriageway driven against the
    // corridor shows falling values such as 2000..1900. A road without a speed limit prints 0.
    out.push_back(road.name + " " + std::to_string(std::lround(road.points.front().x)) + ".." +
                  std::to_string(std::lround(road.points.back().x)) + " " +
                  std::to_string(std::lround(road.speed_limit_kph.value_or(0))) +
                  (road.type == RoadType::Motorway ? " motorway" : " rural") +
                  (road.form == RoadForm::Motorway ? " motorway" : " multiple"));
  }
  return out;
}

TEST(EndTransition, SpeedsStepDownByTwentyToSixty) {
  // The list starts one step below the design speed: 95 gives 75, and as 55 would fall under 60,
  // it ends with 60. A speed already below 60 is kept, so 50 gives 50.
  const struct {
    double kmh;
    std::vector<double> speeds;
  } cases[] = {{120, {100, 80, 60}}, {100, {80, 60}}, {95, {75, 60}},
               {80, {60}},           {50, {50}},      {60.5, {60}}};
  for (const auto& c : cases) EXPECT_EQ(transition_speeds(c.kmh, 100), c.speeds) << c.kmh;
  // A speed no table holds lists no more than asked for.
  EXPECT_EQ(transition_speeds(1e300, 2).size(), 2u);
}

TEST(EndTransition, StepsLieAtTheCorridorsEndInEachCarriagewaysOwnOrder) {
  CorridorSpec spec = straight_corridor(2000, 120);
  // Three speeds below 120 share 300 m, so each step is 100 m long. Pieces are numbered in travel
  // order: under right-hand traffic the left carriageway starts at the corridor's end, so its
  // slowest piece is number 0, while on the right one it is the last. Left-hand traffic swaps the
  // two.
  spec.end_transition = 300;
  const struct {
    Handedness handedness;
    std::vector<std::string> roads;
    std::vector<PlanConnection> links;
  } cases[] = {
      {Handedness::RightHand,
       {"m1_left_0 2000..1900 60 rural multiple", "m1_left_1 1900..1800 80 motorway motorway",
        "m1_left_2 1800..1700 100 motorway motorway",
        "m1_left_3 1700..0 120 motorway motorway", "m1_right_0 0..1700 120 motorway motorway",
        "m1_right_1 1700..1800 100 motorway motorway",
        "m1_right_2 1800..1900 80 motorway motorway", "m1_right_3 1900..2000 60 rural multiple"},
       {DirectLink{"m1_left_0", "m1_left_1"}, DirectLink{"m1_left_1", "m1_left_2"},
        DirectLink{"m1_left_2", "m1_left_3"}, DirectLink{"m1_right_0", "m1_right_1"},
        DirectLink{"m1_right_1", "m1_right_2"}, DirectLink{"m1_right_2", "m1_right_3"}}},
      {Handedness::LeftHand,
       {"m1_left_0 0..1700 120 motorway motorway", "m1_left_1 1700..1800 100 motorway motorway",
        "m1_left_2 1800..1900 80 motorway motorway", "m1_left_3 1900..2000 60 rural multiple",
        "m1_right_0 2000..1900 60 rural multiple", "m1_right_1 1900..1800 80 motorway motorway",
        "m1_right_2 1800..1700 100 motorway motorway",
        "m1_right_3 1700..0 120 motorway motorway"},
       {DirectLink{"m1_left_0", "m1_left_1"}, DirectLink{"m1_left_1", "m1_left_2"},
        DirectLink{"m1_left_2", "m1_left_3"}, DirectLink{"m1_right_0", "m1_right_1"},
        DirectLink{"m1_right_1", "m1_right_2"}, DirectLink{"m1_right_2", "m1_right_3"}}},
  };
  for (const auto& c : cases) {
    const CorridorPlanData plan = planned(spec, c.handedness);
    EXPECT_EQ(pieces(plan), c.roads);
    EXPECT_EQ(plan.connections, c.links);
    EXPECT_TRUE(plan.notes.empty());
  }
}

TEST(EndTransition, StepsUnderTenMetresSlowTheWholeEndPiece) {
  const std::vector<std::string> slow = {"m1_left_0 2000..0 60 rural multiple",
                                         "m1_right_0 0..2000 60 rural multiple"};
  CorridorSpec spec = straight_corridor(2000, 120);
  spec.end_transition = 10;  // 3.3 m a step
  EXPECT_EQ(pieces(planned(spec, Handedness::RightHand)), slow);
  // So does a design speed far beyond the table: its steps are countless.
  spec = straight_corridor(2000, 1e300);
  spec.end_transition = 1000;
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  ASSERT_EQ(plan.roads.size(), 2u);
  EXPECT_EQ(plan.roads[1].speed_limit_kph, 60);
}

TEST(EndTransition, KeepsTheRoomOfTheEndPiecesSpeedChangeLaneAndNotesWhatDoesNotFit) {
  // 120 km/h: taper 70, deceleration 110. An off ramp at 990 leaves the left carriageway's
  // end piece 1000 m before its nose: 1000 - (70 + 110 + 10) = 810 m of room.
  CorridorSpec spec = straight_corridor(2000, 120);
  const DesignStandard& s = spec.standard;
  // The distances below are worked out from these values, so a changed standard stops the test
  // here.
  ASSERT_EQ(s.taper + s.deceleration + 10, 190);
  spec.end_transition = 900;
  spec.ramps = {lone_ramp("out", 990, Side::Left, false, {1000, 100, 0})};
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  EXPECT_EQ(plan.notes,
            (std::vector<std::string>{
                "m1: only 810 m of the 900 m transition at the corridor's end fits"}));
  // 810 m over three speeds is 270 m each, hence 1730, 1460 and 1190. The 190 m left before x =
  // 1000 stay at 120 for the speed-change lane, and the gap down to 980 lies 10 m either side of
  // the ramp at 990.
  const std::vector<std::string> expected = {
      "m1_left_0 2000..1730 60 rural multiple", "m1_left_1 1730..1460 80 motorway motorway",
      "m1_left_2 1460..1190 100 motorway motorway", "m1_left_3 1190..1000 120 motorway motorway",
      "m1_left_4 980..0 120 motorway motorway"};
  const std::vector<std::string> all = pieces(plan);
  // The left carriageway's five pieces come first; those of the right one are not compared.
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5), expected);
}

}  // namespace
}  // namespace korvane::environment
