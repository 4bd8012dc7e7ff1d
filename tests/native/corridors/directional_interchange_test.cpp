#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "corridors/interchanges/directional_flyovers.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/ramps/plan_crossing.hpp"
#include "plan_checks.hpp"
#include "plan_fixtures.hpp"
#include "support/format.hpp"

namespace korvane::environment {
namespace {

using core::Handedness;
using core::Point3;
using fixtures::expect_consistent;
using fixtures::interchange;
using fixtures::planned;
using fixtures::refusal;
using fixtures::road_named;
using fixtures::straight_corridor;

// A 4 km corridor at 100 km/h (E = 13) with a directional interchange at 2000 m, its
// branch coming from the left, drawn from 20 m right of the centre line to 1500 m left of it
// (away from the corridor) or the other way round.
CorridorSpec with_branch(bool towards, std::uint64_t lanes = 2, double far_end = 1500) {
  CorridorSpec corridor = straight_corridor(4000);
  corridor.lanes = lanes;
  InterchangeSpec spec = interchange("East", InterchangeKind::Directional, 2000);
  spec.side = core::Side::Left;
  spec.crossroad = {{2000, -20, 0}, {2000, far_end, 0}};
  if (towards) std::swap(spec.crossroad[0], spec.crossroad[1]);
  corridor.interchanges.push_back(std::move(spec));
  return corridor;
}

std::vector<PlanConnection> through(const CorridorPlanData& plan, const std::string& junction) {
  std::vector<PlanConnection> out;
  for (const PlanConnection& c : plan.connections) {
    if (const auto* m = std::get_if<Movement>(&c); m && m->junction == junction) out.push_back(c);
  }
  return out;
}

// The flyover layout alone, as the planner would lay it.
DirectionalLayout layout_of(const CorridorSpec& corridor) {
  PlanContext ctx(corridor, Handedness::RightHand);
  EXPECT_TRUE(begin_plan(ctx).ok());
  const SampledLineIndex index(ctx.alignment.line);
  const auto x = find_crossing(ctx, index, corridor.interchanges[0]).value();
  auto layout = directional_flyovers(ctx, index, x);
  EXPECT_TRUE(layout.ok()) << layout.error().message();
  return layout.ok() ? std::move(layout).value() : DirectionalLayout{};
}

TEST(DirectionalInterchange, BranchIsTheSameWhicheverWayTheCrossroadIsDrawn) {
  // The branch's incoming carriageway lies on the side the near (left) carriageway travels
  // towards: west of the axis under right-hand traffic, east under left-hand traffic.
  const struct {
    Handedness handedness;
    double in_x;
  } cases[] = {{Handedness::RightHand, 2000 - 2.25}, {Handedness::LeftHand, 2000 + 2.25}};
  for (const auto& c : cases) {
    const CorridorPlanData away = planned(with_branch(false), c.handedness);
    const CorridorPlanData towards = planned(with_branch(true), c.handedness);
    for (const char* name : {"east_branch_in", "east_branch_out"}) {
      const PlanRoad* a = road_named(away, name);
      const PlanRoad* b = road_named(towards, name);
      ASSERT_TRUE(a != nullptr && b != nullptr) << name;
      ASSERT_EQ(a->points.size(), b->points.size()) << name;
      for (std::size_t k = 0; k < a->points.size(); ++k) {
        EXPECT_NEAR(a->points[k].x, b->points[k].x, 1e-9) << name << " " << k;
        EXPECT_NEAR(a->points[k].y, b->points[k].y, 1e-9) << name << " " << k;
      }
      EXPECT_EQ(a->speed_limit_kph, 100);
      EXPECT_EQ(a->form, core::RoadForm::Motorway);
    }
    const PlanRoad& in = *road_named(away, "east_branch_in");
    EXPECT_EQ(in.points.front().y, 1500);
    EXPECT_GT(in.points.front().y, in.points.back().y);
    for (const Point3& p : in.points) EXPECT_NEAR(p.x, c.in_x, 1e-9);

    for (const CorridorPlanData* plan : {&away, &towards}) {
      expect_consistent(*plan);
      ASSERT_EQ(plan->interchanges.size(), 1u);
      EXPECT_EQ(plan->interchanges[0].roads,
                (std::vector<std::string>{"east_branch_in", "east_branch_out", "east_left_off",
                                          "east_left_on", "east_right_off", "east_right_on"}));
      EXPECT_EQ(std::vector<std::string>(plan->interchanges[0].junctions.begin(),
                                         plan->interchanges[0].junctions.begin() + 2),
                (std::vector<std::string>{"east_split", "east_merge"}));
      EXPECT_EQ(plan->structures.size(), 2u);
      auto map = core::build_map(fixtures::plan_on_map(*plan, c.handedness));
      ASSERT_TRUE(map.ok()) << map.error().message();
      const auto issues = core::validate_map(*map, core::ValidationOptions{});
      EXPECT_TRUE(issues.empty()) << issues.front().message();
    }
  }
}

TEST(DirectionalInterchange, InnerLanesCrossOverAndOuterLanesStay) {
  const struct {
    std::uint64_t lanes;
    std::vector<PlanConnection> split;
    std::vector<PlanConnection> merge;
  } cases[] = {
      {1,
       {Movement{"east_branch_in", 1, "east_right_on", 1, "east_split"},
        Movement{"east_branch_in", 1, "east_left_on", 1, "east_split"}},
       {Movement{"east_right_off", 1, "east_branch_out", 1, "east_merge"},
        Movement{"east_left_off", 1, "east_branch_out", 1, "east_merge"}}},
      {3,
       {Movement{"east_branch_in", 1, "east_right_on", 1, "east_split"},
        Movement{"east_branch_in", 2, "east_right_on", 1, "east_split"},
        Movement{"east_branch_in", 2, "east_left_on", 1, "east_split"},
        Movement{"east_branch_in", 3, "east_left_on", 1, "east_split"}},
       {Movement{"east_right_off", 1, "east_branch_out", 1, "east_merge"},
        Movement{"east_right_off", 1, "east_branch_out", 2, "east_merge"},
        Movement{"east_left_off", 1, "east_branch_out", 2, "east_merge"},
        Movement{"east_left_off", 1, "east_branch_out", 3, "east_merge"}}},
  };
  for (const auto& c : cases) {
    const CorridorPlanData plan = planned(with_branch(false, c.lanes), Handedness::RightHand);
    expect_consistent(plan);
    EXPECT_EQ(through(plan, "east_split"), c.split) << c.lanes;
    EXPECT_EQ(through(plan, "east_merge"), c.merge) << c.lanes;
  }
}

TEST(DirectionalInterchange, FlyoversMoveOutUntilTheBranchSideIsEasy) {
  // The slip roads could meet the branch at 99.15 m (a tenth of the spare reach beyond the
  // edge and their turn); the flyovers move that out in steps of 10 m.
  const DirectionalLayout layout = layout_of(with_branch(false));
  const double steps = (layout.meet - 99.15) / 10;
  EXPECT_GE(steps, 1);
  EXPECT_NEAR(steps, std::round(steps), 1e-9);
  // On the branch side the flyovers climb 7.5 m and 15 m over the level corridor.
  const Flyover& f1 = layout.onto_far;
  const Flyover& f2 = layout.off_far;
  EXPECT_LE(7.5 / f1.deck_from, 0.06);
  EXPECT_LE(15 / (plan_stations(f2.points).back() - f2.deck_to), 0.06);
  EXPECT_EQ(f1.points.front().z, 0);
  EXPECT_NEAR(f2.points.back().z, 0, 1e-9);

  // Asked to start 10 m short of it, the search still ends there.
  CorridorSpec nearer = with_branch(false);
  nearer.interchanges[0].terminal = layout.meet - 10;
  EXPECT_EQ(layout_of(nearer).meet, layout.meet);

  // A branch ending 40 m beyond the meeting leaves its carriageways 20 m long.
  const CorridorSpec short_branch = with_branch(false, 2, layout.meet + 40);
  EXPECT_EQ(refusal(short_branch, Handedness::RightHand),
            support::format("East: the crossroad is too short for the junction, which is {:.0} m "
                            "out",
                            layout.meet + 10));
}

TEST(DirectionalInterchange, RefusesAFarSideTooSteep) {
  // The corridor turns back 25 m to the right: the far nose lies over its return, so the
  // flyover's deck reaches its end and its grade down is infinite.
  CorridorSpec corridor = with_branch(false);
  corridor.centre = {{0, 0, 0}, {4000, 0, 0}, {4000, -25, 0}, {0, -25, 0}};
  corridor.interchanges[0].crossroad[0].y = -10;
  EXPECT_EQ(refusal(corridor, Handedness::RightHand),
            "East: the flyovers climb too steeply from the far carriageway; give it a reach of "
            "640 m or more");
}

TEST(DirectionalInterchange, RefusalsOfTheSlipRoadsComeAsTheyAre) {
  CorridorSpec corridor = with_branch(false);
  corridor.interchanges[0].reach = 85;
  EXPECT_EQ(refusal(corridor, Handedness::RightHand),
            "the slip roads need the room of a reach of 86 m or more");

  const StationFn<std::optional<double>> nowhere = [](double) { return std::nullopt; };
  const auto beside = crossroad_station_beside(nowhere, core::Side::Right, "East");
  ASSERT_FALSE(beside.ok());
  EXPECT_EQ(beside.error().message(),
            "East: the crossroad does not reach 10 m to the right of the corridor");
}

}  // namespace
}  // namespace korvane::environment
