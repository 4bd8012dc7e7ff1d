#include <gtest/gtest.h>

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

// "name x0..x1" of every road: where its points start and end along the straight line.
std::vector<std::string> extents(const CorridorPlanData& plan) {
  std::vector<std::string> out;
  for (const PlanRoad& road : plan.roads) {
    out.push_back(road.name + " " + std::to_string(static_cast<int>(road.points.front().x)) +
                  ".." + std::to_string(static_cast<int>(road.points.back().x)));
  }
  return out;
}

TEST(CarriagewayPieces, LoneOffRampCutsItsCarriagewayInItsOwnStations) {
  const struct {
    Handedness handedness;
    Side side;
    std::vector<std::string> roads;
    const char* before;
    const char* after;
    double d_start;  // 150 m before the end of the piece before
    core::Point3 nose;
  } cases[] = {
      // Right-hand: the right carriageway runs with the centre line, the left one against it,
      // so a ramp at 500 on the left is at its own station 1500.
      {Handedness::RightHand, Side::Right,
       {"m1_left_0 2000..0", "m1_right_0 0..490", "m1_right_1 510..2000", "exit 510..700"},
       "m1_right_0", "m1_right_1", 340, {510, -13.5, 0}},
      {Handedness::RightHand, Side::Left,
       {"m1_left_0 2000..510", "m1_left_1 490..0", "m1_right_0 0..2000", "exit 490..700"},
       "m1_left_0", "m1_left_1", 1340, {490, 13.5, 0}},
      {Handedness::LeftHand, Side::Left,
       {"m1_left_0 0..490", "m1_left_1 510..2000", "m1_right_0 2000..0", "exit 510..700"},
       "m1_left_0", "m1_left_1", 340, {510, 13.5, 0}},
  };
  for (const auto& c : cases) {
    const bool left_hand = c.handedness == Handedness::LeftHand;
    CorridorSpec spec = straight_corridor(2000);
    spec.ramps.push_back(lone_ramp("Exit", 500, c.side, false, {700, 0, 5}));
    const CorridorPlanData plan = planned(spec, c.handedness);
    ASSERT_EQ(extents(plan), c.roads);
    EXPECT_EQ(plan.junctions, std::vector<std::string>{"m1_exit"});

    // The piece before the nose gains a deceleration lane 150 m before its end (0.5 m
    // widening to 3.5 m over the 60 m taper); the piece after has none.
    const PlanRoad& before = *road_named(plan, c.before);
    ASSERT_EQ(before.sections.size(), 1u);
    EXPECT_EQ(before.sections[0].station, c.d_start);
    const auto widening = core::WidthProfile::make({{c.d_start, 0.5}, {c.d_start + 60, 3.5}},
                                                   core::Taper::Smooth)
                              .value();
    EXPECT_EQ(before.sections[0].lanes,
              carriageway_lanes(spec.standard, 2, widening, left_hand));
    EXPECT_EQ(before.lanes, carriageway_lanes(spec.standard, 2, std::nullopt, left_hand));
    const PlanRoad& after = *road_named(plan, c.after);
    EXPECT_TRUE(after.sections.empty());
    EXPECT_EQ(after.lanes.size(), 4u);

    // Lanes count over every cross-section: the driving lanes of the last one of the piece
    // before are 5 and 6, its deceleration lane 7.
    EXPECT_EQ(plan.connections,
              (std::vector<PlanConnection>{Movement{c.before, 5, c.after, 1, "m1_exit"},
                                           Movement{c.before, 6, c.after, 2, "m1_exit"},
                                           Movement{c.before, 7, "exit", 1, "m1_exit"}}));

    // The slip road leaves half a metre outside the carriageway's outer edge, 10 m past the
    // nose, and climbs to its end.
    const PlanRoad& exit = *road_named(plan, "exit");
    EXPECT_NEAR(exit.points.front().x, c.nose.x, 1e-9);
    EXPECT_NEAR(exit.points.front().y, c.nose.y, 1e-9);
    EXPECT_EQ(exit.points.front().z, 0);
    EXPECT_EQ(exit.points.back(), (core::Point3{700, 0, 5}));
    EXPECT_EQ(exit.lanes, carriageway_lanes(DesignStandard::for_speed(40).value(), 1,
                                            std::nullopt, left_hand));
    EXPECT_EQ(exit.speed_limit_kph, 60);
    EXPECT_EQ(exit.type, core::RoadType::Motorway);
    EXPECT_EQ(exit.form, core::RoadForm::SlipRoad);
    EXPECT_TRUE(exit.corridor);
  }
}

TEST(CarriagewayPieces, PiecesUnderThirtyMetresAreRefused) {
  const std::string too_close =
      " on the right carriageway is too close to another, or to the corridor's start";
  const std::string left_close =
      " on the left carriageway is too close to another, or to the corridor's start";
  const std::string at_end = "m1: a slip road is too close to the corridor's end";
  const struct {
    std::vector<double> right;  // off ramps on the right carriageway
    std::vector<double> left;   // off ramps on the left one, which runs against the line
    std::string refusal;        // "": planned
  } cases[] = {
      {{500, 549}, {}, "m1: the slip road at 549 m" + too_close},
      {{500, 550}, {}, ""},
      {{39}, {}, "m1: the slip road at 39 m" + too_close},
      {{40}, {}, ""},
      {{1961}, {}, at_end},
      {{1960}, {}, ""},
      // Shown at centre-line stations: the left carriageway's first nose is the line's last.
      {{}, {1961}, "m1: the slip road at 1961 m" + left_close},
      {{}, {39}, at_end},
      {{}, {500, 451}, "m1: the slip road at 451 m" + left_close},
  };
  for (const auto& c : cases) {
    CorridorSpec spec = straight_corridor(2000);
    for (const double at : c.right) spec.ramps.push_back(lone_ramp("r", at, Side::Right, false));
    for (const double at : c.left) spec.ramps.push_back(lone_ramp("l", at, Side::Left, false));
    if (c.refusal.empty()) {
      // Each nose adds a piece and a slip road.
      EXPECT_EQ(planned(spec, Handedness::RightHand).roads.size(),
                2 + 2 * (c.right.size() + c.left.size()));
    } else {
      EXPECT_EQ(refusal(spec, Handedness::RightHand), c.refusal);
    }
  }
}

TEST(CarriagewayPieces, NosesAreCutInStationOrderWhateverTheRequestOrder) {
  CorridorSpec spec = straight_corridor(2000);
  spec.ramps = {lone_ramp("c", 1500, Side::Right, false), lone_ramp("a", 500, Side::Right, true),
                lone_ramp("b", 1000, Side::Right, false)};
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  EXPECT_EQ(extents(plan),
            (std::vector<std::string>{"m1_left_0 2000..0", "m1_right_0 0..490",
                                      "m1_right_1 510..990", "m1_right_2 1010..1490",
                                      "m1_right_3 1510..2000", "c 1510..0", "a 0..490",
                                      "b 1010..0"}));
  // Junctions and movements follow the requests' order.
  EXPECT_EQ(plan.junctions, (std::vector<std::string>{"m1_c", "m1_a", "m1_b"}));
}

TEST(CarriagewayPieces, OnThenOffEightyMetresApartShareOneAuxiliaryLane) {
  // At 100 km/h: a_end = min(180 + 60, 79) = 79 and d_start = max(80 - 90 - 60, 1) = 1.
  CorridorSpec spec = straight_corridor(2000);
  spec.ramps = {lone_ramp("in", 500, Side::Right, true, {300, -60, 0}),
                lone_ramp("out", 600, Side::Right, false, {800, -60, 0})};
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  const PlanRoad& between = *road_named(plan, "m1_right_1");
  EXPECT_EQ(between.points.front().x, 510);
  EXPECT_EQ(between.points.back().x, 590);
  EXPECT_TRUE(between.sections.empty());
  EXPECT_EQ(between.lanes,
            carriageway_lanes(spec.standard, 2, core::WidthProfile::constant(3.5), false));

  // The on ramp's lane runs into lane 3, the auxiliary lane, of the piece after its nose;
  // the same lane leaves into the off ramp. The on ramp ends 10 m before its nose.
  const std::vector<PlanConnection> into = {
      Movement{"m1_right_0", 1, "m1_right_1", 1, "m1_in"},
      Movement{"m1_right_0", 2, "m1_right_1", 2, "m1_in"},
      Movement{"in", 1, "m1_right_1", 3, "m1_in"},
      Movement{"m1_right_1", 1, "m1_right_2", 1, "m1_out"},
      Movement{"m1_right_1", 2, "m1_right_2", 2, "m1_out"},
      Movement{"m1_right_1", 3, "out", 1, "m1_out"},
  };
  EXPECT_EQ(plan.connections, into);
  EXPECT_NEAR(road_named(plan, "in")->points.back().x, 490, 1e-9);
}

TEST(CarriagewayPieces, AccelerationLaneNarrowsOutAfterAnOnNose) {
  // At 100 km/h the lane is 3.5 m to 180 m, narrows to 0.5 m at 240 m, then ends.
  CorridorSpec spec = straight_corridor(2000);
  spec.ramps = {lone_ramp("in", 500, Side::Right, true, {300, -60, 0})};
  const CorridorPlanData plan = planned(spec, Handedness::RightHand);
  const PlanRoad& after = *road_named(plan, "m1_right_1");
  const auto narrowing =
      core::WidthProfile::make({{0, 3.5}, {180, 3.5}, {240, 0.5}}, core::Taper::Smooth).value();
  EXPECT_EQ(after.lanes, carriageway_lanes(spec.standard, 2, narrowing, false));
  ASSERT_EQ(after.sections.size(), 1u);
  EXPECT_EQ(after.sections[0].station, 240);
  EXPECT_EQ(after.sections[0].lanes, carriageway_lanes(spec.standard, 2, std::nullopt, false));
}

}  // namespace
}  // namespace korvane::environment
