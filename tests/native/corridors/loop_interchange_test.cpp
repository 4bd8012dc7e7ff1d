#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "corridors/interchanges/crossroad_pieces.hpp"
#include "corridors/interchanges/crossroad_profile.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/interchanges/loop_interchange.hpp"
#include "corridors/interchanges/loop_sides.hpp"
#include "plan_checks.hpp"
#include "plan_fixtures.hpp"
#include "support/format.hpp"

namespace korvane::environment {
namespace {

using core::Direction;
using core::End;
using core::Handedness;
using fixtures::crossroad_lane;
using fixtures::expect_consistent;
using fixtures::interchange;
using fixtures::planned;
using fixtures::road_named;
using fixtures::straight_corridor;

CorridorSpec with(InterchangeSpec spec) {
  CorridorSpec corridor = straight_corridor(2000);
  corridor.interchanges.push_back(std::move(spec));
  return corridor;
}

// A trumpet at 1000 m stopping its crossroad on the right, which has two lanes each way:
// backward 0 and 1, forward 2 and 3.
InterchangeSpec trumpet() {
  InterchangeSpec spec = interchange("T", InterchangeKind::Trumpet, 1000);
  spec.side = core::Side::Right;
  spec.crossroad_lanes = {crossroad_lane(Direction::Backward), crossroad_lane(Direction::Backward),
                          crossroad_lane(Direction::Forward), crossroad_lane(Direction::Forward)};
  return spec;
}

std::vector<PlanConnection> through(const CorridorPlanData& plan, const std::string& junction) {
  std::vector<PlanConnection> out;
  for (const PlanConnection& c : plan.connections) {
    const bool here = std::visit(
        [&](const auto& x) {
          if constexpr (std::is_same_v<std::decay_t<decltype(x)>, DirectLink>) {
            return false;
          } else {
            return x.junction == junction;
          }
        },
        c);
    if (here) out.push_back(c);
  }
  return out;
}

TEST(TrumpetInterchange, CrossroadStopsAtTheStem) {
  const CorridorPlanData plan = planned(with(trumpet()), Handedness::RightHand);
  expect_consistent(plan);
  // The stem lies 53.75 m out on the right (station 546.25): no piece before it and no
  // ground point beyond it, nor within Ls = 30.24 of the crossing.
  EXPECT_EQ(plan.crossroads, (std::vector<std::string>{"t_cross_1", "t_cross_2"}));
  ASSERT_FALSE(plan.ground_points.empty());
  for (const core::Point3& p : plan.ground_points) {
    EXPECT_GT(p.y, -53.75);
    EXPECT_GT(std::fabs(p.y), 30.24);
  }
  // At the stem, where the crossroad stops, every lane of a direction meets its ramp, and
  // nothing links through.
  EXPECT_EQ(through(plan, "t_right_stem"),
            (std::vector<PlanConnection>{
                Movement{"t_cross_1", 0, "t_right_on", 1, "t_right_stem"},
                Movement{"t_cross_1", 1, "t_right_on", 1, "t_right_stem"},
                Movement{"t_right_loop", 1, "t_cross_1", 2, "t_right_stem"},
                Movement{"t_right_loop", 1, "t_cross_1", 3, "t_right_stem"},
            }));
  // Beyond the crossing the slip road arriving outward meets the outermost forward lane.
  EXPECT_EQ(through(plan, "t_left_near"),
            (std::vector<PlanConnection>{
                Link{"t_cross_1", "t_cross_2", "t_left_near", End::End, End::Start},
                Movement{"t_left_off", 1, "t_cross_2", 3, "t_left_near"},
                Movement{"t_cross_2", 1, "t_left_on", 1, "t_left_near"},
            }));
  ASSERT_EQ(plan.interchanges.size(), 1u);
  EXPECT_EQ(plan.interchanges[0].roads,
            (std::vector<std::string>{"t_cross_1", "t_cross_2", "t_left_off", "t_left_on",
                                      "t_right_loop", "t_right_on"}));
}

TEST(TrumpetInterchange, AnArmNeedingTheCrossroadBeyondTheStemIsRefused) {
  const CorridorSpec corridor = with(trumpet());
  PlanContext ctx(corridor, Handedness::RightHand);
  ASSERT_TRUE(begin_plan(ctx).ok());
  const SampledLineIndex index(ctx.alignment.line);
  const auto x = find_crossing(ctx, index, corridor.interchanges[0]).value();
  const auto profile = crossroad_profile(ctx, x).value();
  auto sides = loop_sides(ctx, x, profile).value();
  // An arm that arrives outbound meets the crossroad beyond its terminal.
  sides[1].terminals[0].arms.push_back({"loop", true, true});
  PlanInterchange record{"T", InterchangeKind::Trumpet, {}, {}};
  const std::vector<WantedTerminal> wanted{
      {core::Side::Left, sides[0].terminals[0].distance, false},
      {core::Side::Right, sides[1].terminals[0].distance, true}};
  const auto pieces = lay_crossroad(ctx, x, profile, wanted, record).value();
  const auto done = assemble_loop_interchange(ctx, x, profile, pieces, sides, record);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().message(), "T: t_right_loop has no crossroad to meet");
}

TEST(CloverleafInterchange, CollectorRoadsCarryTheRampsOfEachSide) {
  const CorridorPlanData plan =
      planned(with(interchange("C", InterchangeKind::Cloverleaf, 1000)), Handedness::RightHand);
  expect_consistent(plan);
  ASSERT_EQ(plan.interchanges.size(), 1u);
  const PlanInterchange& record = plan.interchanges[0];
  EXPECT_EQ(
      record.roads,
      (std::vector<std::string>{
          "c_cross_0",       "c_cross_1",        "c_cross_2",       "c_cross_3",    "c_cross_4",
          "c_left_cd_0",     "c_left_cd_1",      "c_left_cd_2",     "c_left_cd_3",  "c_left_cd_4",
          "c_left_off",      "c_left_loop_on",   "c_left_loop_off", "c_left_on",    "c_right_cd_0",
          "c_right_cd_1",    "c_right_cd_2",     "c_right_cd_3",    "c_right_cd_4", "c_right_off",
          "c_right_loop_on", "c_right_loop_off", "c_right_on"}));
  for (const std::string& road : record.roads) EXPECT_NE(road_named(plan, road), nullptr) << road;

  // The collector roads leave and rejoin the main carriageway at the reach either side:
  // under right-hand traffic the right carriageway runs with the centre line.
  EXPECT_EQ(road_named(plan, "m1_right_0")->points.back().x, 1000 - 320 - 10);
  EXPECT_EQ(road_named(plan, "m1_right_1")->points.front().x, 1000 - 320 + 10);
  EXPECT_EQ(road_named(plan, "m1_right_1")->points.back().x, 1000 + 320 - 10);
  EXPECT_EQ(road_named(plan, "m1_right_2")->points.front().x, 1000 + 320 + 10);
  EXPECT_EQ(road_named(plan, "c_right_cd_0")->points.front().x, 1000 - 310);
  EXPECT_EQ(road_named(plan, "c_right_cd_4")->points.back().x, 1000 + 310);

  // Terminals in crossroad order (right outer, right inner, left inner, left outer), each
  // linking the piece before it to the piece after it.
  const char* terminals[] = {"c_right_outer", "c_right_inner", "c_left_inner", "c_left_outer"};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto here = through(plan, terminals[k]);
    ASSERT_FALSE(here.empty());
    EXPECT_EQ(here[0], PlanConnection(Link{support::format("c_cross_{}", k),
                                           support::format("c_cross_{}", k + 1), terminals[k],
                                           End::End, End::Start}));
  }
  // Beyond the crossing, arms running outward use the forward lane (1), inward the backward.
  EXPECT_EQ(through(plan, "c_left_outer"),
            (std::vector<PlanConnection>{
                Link{"c_cross_3", "c_cross_4", "c_left_outer", End::End, End::Start},
                Movement{"c_left_off", 1, "c_cross_4", 1, "c_left_outer"},
                Movement{"c_cross_4", 0, "c_left_on", 1, "c_left_outer"},
            }));
}

TEST(LoopInterchange, LayoutRefusalsComeWithTheInterchangesName) {
  // Two 3.5 m lanes each side of the crossroad's axis: ceil(7.5 + 12 + 62.25).
  InterchangeSpec t = trumpet();
  t.reach = 81;
  EXPECT_EQ(fixtures::refusal(with(t), Handedness::RightHand),
            "T: the slip roads need the room of a reach of 82 m or more");
  InterchangeSpec c = interchange("C", InterchangeKind::Cloverleaf, 1000);
  c.reach = 200;
  EXPECT_TRUE(fixtures::refusal(with(c), Handedness::RightHand)
                  .starts_with("C: the collector\u2013distributor roads of a cloverleaf need the "
                               "room of a reach of "));
}

// The 12 km corridor with one interchange of each loop and diamond kind.
CorridorSpec four_interchanges() {
  CorridorSpec spec = straight_corridor(12000);
  spec.interchanges.push_back(interchange("Diamond", InterchangeKind::Diamond, 2000));
  InterchangeSpec parclo = interchange("Parclo", InterchangeKind::Parclo, 5000);
  parclo.terminal = 100;
  spec.interchanges.push_back(parclo);
  InterchangeSpec t = interchange("Trumpet", InterchangeKind::Trumpet, 8000);
  t.side = core::Side::Right;
  spec.interchanges.push_back(t);
  spec.interchanges.push_back(interchange("Cloverleaf", InterchangeKind::Cloverleaf, 10500));
  return spec;
}

TEST(LoopInterchange, FourInterchangesBuildAndValidateEitherHand) {
  for (const Handedness handedness : {Handedness::RightHand, Handedness::LeftHand}) {
    const CorridorPlanData plan = planned(four_interchanges(), handedness);
    expect_consistent(plan);
    ASSERT_EQ(plan.interchanges.size(), 4u);
    for (const PlanInterchange& i : plan.interchanges) {
      EXPECT_FALSE(i.junctions.empty()) << i.name;
      EXPECT_FALSE(i.roads.empty()) << i.name;
    }
    // Every loop's lane turns at 30 m, under the ramp row's 60 m: signed and noted.
    std::vector<std::string> loops;
    for (const PlanRoad& road : plan.roads) {
      if (road.name.find("loop") == std::string::npos) continue;
      EXPECT_EQ(road.speed_limit_kph, 20.0) << road.name;
      loops.push_back(road.name +
                      ": the loop turns on a radius of 30.0 m, under the 60 m of its ramp "
                      "standard; it is signed 20 km/h");
    }
    EXPECT_EQ(loops.size(), 7u);
    EXPECT_EQ(plan.notes, loops);

    auto map = core::build_map(fixtures::plan_on_map(plan, handedness));
    ASSERT_TRUE(map.ok()) << map.error().message();
    const auto issues = core::validate_map(*map, core::ValidationOptions{});
    EXPECT_TRUE(issues.empty()) << issues.front().message();
  }
}

}  // namespace
}  // namespace korvane::environment
