#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "plan_checks.hpp"
#include "plan_fixtures.hpp"

namespace korvane::environment {
namespace {

using core::End;
using core::Handedness;
using fixtures::expect_consistent;
using fixtures::interchange;
using fixtures::planned;
using fixtures::refusal;
using fixtures::road_named;
using fixtures::road_names;
using fixtures::straight_corridor;

// A 2 km corridor at 100 km/h (E = 13) with one interchange at 1000 m, its crossroad
// across at right angles from y = -600 (station 0) to 600: the crossing lies at station 600,
// the right terminal 80 m out at 520 and the left one at 680.
CorridorSpec with(InterchangeSpec spec) {
  CorridorSpec corridor = straight_corridor(2000);
  corridor.interchanges.push_back(std::move(spec));
  return corridor;
}

std::vector<PlanConnection> through(const CorridorPlanData& plan, const std::string& junction) {
  std::vector<PlanConnection> out;
  for (const PlanConnection& c : plan.connections) {
    if (const auto* link = std::get_if<Link>(&c); link && link->junction == junction) {
      out.push_back(c);
    }
    if (const auto* m = std::get_if<Movement>(&c); m && m->junction == junction) {
      out.push_back(c);
    }
  }
  return out;
}

TEST(DiamondInterchange, CrossroadRisesOverTheMotorwayOrDropsUnderIt) {
  // Ls = 13 + 3 + 1.8 × 6.8 + 2 = 30.24 either side of the crossing, on the middle piece
  // that runs from station 540 to 660 (20 m of crossroad either side of a terminal).
  const struct {
    bool over;
    double z;
    std::vector<PlanStructure> structures;
  } cases[] = {
      {true,
       6.8,
       {PlanStructure{{{"d_cross_1", 60 - 30.24, 60 + 30.24}}, core::BridgeForm::Overpass}}},
      {false, -6.8, {}},
  };
  for (const auto& c : cases) {
    InterchangeSpec spec = interchange("D", InterchangeKind::Diamond, 1000);
    spec.over = c.over;
    const CorridorPlanData plan = planned(with(spec), Handedness::RightHand);
    expect_consistent(plan);
    EXPECT_EQ(plan.crossroads, (std::vector<std::string>{"d_cross_0", "d_cross_1", "d_cross_2"}));
    const PlanRoad* middle = road_named(plan, "d_cross_1");
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(middle->points.size(), 25u);
    EXPECT_EQ(middle->points[12].y, 0);
    EXPECT_NEAR(middle->points[12].z, c.z, 1e-9);
    EXPECT_EQ(middle->lanes, spec.crossroad_lanes);
    EXPECT_FALSE(middle->corridor);
    ASSERT_EQ(plan.structures.size(), c.structures.size());
    for (std::size_t k = 0; k < c.structures.size(); ++k) {
      EXPECT_EQ(plan.structures[k].form, c.structures[k].form);
      EXPECT_EQ(plan.structures[k].spans[0].road, c.structures[k].spans[0].road);
      EXPECT_NEAR(plan.structures[k].spans[0].from, c.structures[k].spans[0].from, 1e-9);
      EXPECT_NEAR(plan.structures[k].spans[0].to, c.structures[k].spans[0].to, 1e-9);
    }
  }
}

TEST(DiamondInterchange, NotesACrossroadClimbingOver8PerCent) {
  InterchangeSpec spec = interchange("D", InterchangeKind::Diamond, 1000);
  spec.crossroad = {{1000, -120, 0}, {1000, 120, 0}};
  EXPECT_EQ(planned(with(spec), Handedness::RightHand).notes,
            std::vector<std::string>{
                "D: the crossroad climbs 8.0 % to clear the motorway; give it more room"});
}

TEST(DiamondInterchange, HalfDiamondHasItsSideOnly) {
  for (const Handedness handedness : {Handedness::RightHand, Handedness::LeftHand}) {
    InterchangeSpec spec = interchange("HD", InterchangeKind::HalfDiamond, 1000);
    spec.side = core::Side::Right;
    const CorridorPlanData plan = planned(with(spec), handedness);
    expect_consistent(plan);
    EXPECT_EQ(road_names(plan), (std::vector<std::string>{"hd_cross_0", "hd_cross_1", "m1_left_0",
                                                          "m1_right_0", "m1_right_1", "m1_right_2",
                                                          "hd_right_off", "hd_right_on"}));
    ASSERT_EQ(plan.interchanges.size(), 1u);
    EXPECT_EQ(plan.interchanges[0],
              (PlanInterchange{"HD",
                               InterchangeKind::HalfDiamond,
                               {"hd_right", "m1_hd_right_off", "m1_hd_right_on"},
                               {"hd_cross_0", "hd_cross_1", "hd_right_off", "hd_right_on"}}));
  }
}

TEST(DiamondInterchange, TerminalJoinsSlipRoadsAndCrossroadLanesByDirection) {
  // The right terminal lies before the crossing: piece 0 is its outer piece, piece 1 its
  // inner one; lane 1 runs forward (towards the crossing), lane 0 backward.
  const CorridorPlanData plan =
      planned(with(interchange("D", InterchangeKind::Diamond, 1000)), Handedness::RightHand);
  expect_consistent(plan);
  EXPECT_EQ(through(plan, "d_right"),
            (std::vector<PlanConnection>{
                Link{"d_cross_0", "d_cross_1", "d_right", End::End, End::Start},
                Movement{"d_right_off", 1, "d_cross_1", 1, "d_right"},
                Movement{"d_right_off", 1, "d_cross_0", 0, "d_right"},
                Movement{"d_cross_1", 0, "d_right_on", 1, "d_right"},
                Movement{"d_cross_0", 1, "d_right_on", 1, "d_right"},
            }));
  // The slip roads leave and join the right carriageway `reach` either side of the crossing.
  EXPECT_EQ(road_named(plan, "m1_right_0")->points.back().x, 1000 - 320 - 10);
  EXPECT_EQ(road_named(plan, "m1_right_2")->points.front().x, 1000 + 320 + 10);
}

TEST(DiamondInterchange, SignalsFollowTheControl) {
  const std::vector<PlanLaneRef> right_priority{{"d_cross_1", 0}, {"d_cross_0", 1}};
  const std::vector<PlanLaneRef> left_priority{{"d_cross_1", 1}, {"d_cross_2", 0}};
  const auto yield = TerminalControl::Yield;
  const auto signal = TerminalControl::Signal;
  const struct {
    TerminalControl control;
    std::vector<PlanSignal> signals;
  } cases[] = {
      {yield,
       {{"d_right_off", 1, End::End, yield, right_priority},
        {"d_left_off", 1, End::End, yield, left_priority}}},
      {signal,
       {{"d_right_off", 1, End::End, signal, right_priority},
        {"d_cross_1", 0, End::Start, signal, {}},
        {"d_cross_0", 1, End::End, signal, {}},
        {"d_left_off", 1, End::End, signal, left_priority},
        {"d_cross_1", 1, End::End, signal, {}},
        {"d_cross_2", 0, End::Start, signal, {}}}},
  };
  for (const auto& c : cases) {
    InterchangeSpec spec = interchange("D", InterchangeKind::Diamond, 1000);
    spec.control = c.control;
    EXPECT_EQ(planned(with(spec), Handedness::RightHand).signals, c.signals);
  }
}

TEST(DiamondInterchange, ParcloLoopFitsBetweenTerminalAndMotorway) {
  // Terminal 100 m out: the probe 93.75 m out, g = 80.25, so the loop is two quarter turns
  // of 32.25 m (26 vertices each) joined by a 15.75 m straight (4 steps), ending on the nose
  // line 13.5 m out where the connector to the nose begins; it starts 20 m along the
  // carriageway before the crossroad.
  InterchangeSpec spec = interchange("P", InterchangeKind::Parclo, 1000);
  spec.terminal = 100;
  const CorridorPlanData plan = planned(with(spec), Handedness::RightHand);
  expect_consistent(plan);
  const PlanRoad* loop = road_named(plan, "p_right_loop");
  ASSERT_NE(loop, nullptr);
  ASSERT_GT(loop->points.size(), 57u);
  const auto& p = loop->points;
  EXPECT_NEAR(p[0].x, 980, 1e-9);
  EXPECT_NEAR(p[0].y, -93.75, 1e-9);
  for (std::size_t k = 0; k <= 26; ++k) {
    EXPECT_NEAR(std::hypot(p[k].x - 980, p[k].y + 61.5), 32.25, 1e-9) << k;
  }
  for (std::size_t k = 26; k <= 30; ++k) {
    EXPECT_NEAR(p[k].x, 980 - 32.25, 1e-9) << k;
    EXPECT_NEAR(p[k].y, -61.5 + 15.75 * (k - 26) / 4, 1e-9) << k;
  }
  for (std::size_t k = 30; k <= 56; ++k) {
    EXPECT_NEAR(std::hypot(p[k].x - 980, p[k].y + 45.75), 32.25, 1e-9) << k;
  }
  EXPECT_NEAR(p[56].x, 980, 1e-9);
  EXPECT_NEAR(p[56].y, -13.5, 1e-9);
  EXPECT_EQ(
      plan.interchanges[0].roads,
      (std::vector<std::string>{"p_cross_0", "p_cross_1", "p_cross_2", "p_right_off", "p_right_on",
                                "p_right_loop", "p_left_off", "p_left_on", "p_left_loop"}));

  // Terminal 60 m out: g = 40.25, need = 24.25, extra = 19.
  spec.terminal = 60;
  EXPECT_EQ(refusal(with(spec), Handedness::RightHand),
            "P: the terminal is too near the motorway for a loop of 30 m; put it 76 m out or "
            "farther");
}

TEST(DiamondInterchange, CrossroadNeedsADrivingLaneEachWay) {
  for (const InterchangeKind kind :
       {InterchangeKind::Diamond, InterchangeKind::Trumpet, InterchangeKind::Cloverleaf}) {
    InterchangeSpec spec = interchange("D", kind, 1000);
    spec.crossroad_lanes[0].direction = core::Direction::Forward;
    EXPECT_EQ(refusal(with(spec), Handedness::RightHand),
              "D: the crossroad needs a driving lane each way");
  }
}

}  // namespace
}  // namespace korvane::environment
