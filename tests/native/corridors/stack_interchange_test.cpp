#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "corridors/ramps/stack_site.hpp"
#include "plan_checks.hpp"
#include "plan_fixtures.hpp"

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

// A straight level 4 km corridor at 100 km/h, two lanes each way (E = 13, K = 370), with a
// stack "West" at 2000 m whose branch crosses at right angles from y = `from` to y = 2000.
CorridorSpec with_stack(double reach, double from = -2000, double height = 0) {
  CorridorSpec corridor = straight_corridor(4000);
  InterchangeSpec spec = interchange("West", InterchangeKind::Stack, 2000);
  spec.crossroad = {{2000, from, height}, {2000, 2000, height}};
  spec.reach = reach;
  corridor.interchanges.push_back(std::move(spec));
  return corridor;
}

const PlanStructure* structure_of(const CorridorPlanData& plan, const std::string& road) {
  for (const PlanStructure& s : plan.structures) {
    if (s.spans.front().road == road) return &s;
  }
  return nullptr;
}

TEST(StackInterchange, MeasuresOfTheRamps) {
  const StackMeasures m = stack_measures(DesignStandard::for_speed(100).value(), 13.0);
  EXPECT_EQ(m.run_out, 370);
  EXPECT_NEAR(m.radius, 100.15, 0.005);
  EXPECT_NEAR(m.c8, 76.65, 0.005);
  EXPECT_NEAR(m.d, 23.5, 1e-9);
  EXPECT_NEAR(m.e2, 31.75, 1e-9);
  EXPECT_EQ(m.r2, 62.25);
  EXPECT_EQ(stack_measures(DesignStandard::for_speed(100).value(), 0.5).radius, 57.75);
}

TEST(StackInterchange, BuiltOnlyAtTheReachThatWorks) {
  for (const double reach : {320.0, 440.0}) {
    EXPECT_EQ(refusal(with_stack(reach), Handedness::RightHand),
              "West: the flyovers of a stack need room to climb; give it a reach of 450 m or "
              "more");
  }
  EXPECT_EQ(refusal(with_stack(5001), Handedness::RightHand),
            "West: the flyovers of the stack cannot be laid out at an easy grade");
  EXPECT_EQ(refusal(with_stack(450, -800), Handedness::RightHand),
            "West: the crossroad of a stack needs to reach 860 m each side of the corridor");
}

TEST(StackInterchange, FlyoversOverBothMotorwaysAndTheBranchViaductOverTheCorridor) {
  const CorridorPlanData plan = planned(with_stack(450), Handedness::RightHand);
  expect_consistent(plan);
  for (const char* name :
       {"west_right_flyover_on", "west_right_flyover_off", "west_left_off", "west_left_on",
        "west_left_flyover_on", "west_left_flyover_off", "west_right_off", "west_right_on"}) {
    EXPECT_NE(road_named(plan, name), nullptr) << name;
  }
  // The flyover_off climbs from the branch's level 0 to the fourth level, 22.5 m, before its
  // deck begins: 5.94 %.
  const PlanStructure* deck = structure_of(plan, "west_right_flyover_off");
  ASSERT_NE(deck, nullptr);
  EXPECT_NEAR(22.5 / deck->spans[0].from, 0.0594, 5e-5);

  // Side 1's ramps are side 0's turned by π about the crossing.
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {{"west_right_flyover_on", "west_left_flyover_on"},
               {"west_right_flyover_off", "west_left_flyover_off"},
               {"west_left_off", "west_right_off"},
               {"west_left_on", "west_right_on"}};
  for (const auto& pair : pairs) {
    const PlanRoad& a = *road_named(plan, pair.a);
    const PlanRoad& b = *road_named(plan, pair.b);
    ASSERT_EQ(a.points.size(), b.points.size()) << pair.a;
    for (std::size_t k = 0; k < a.points.size(); ++k) {
      EXPECT_NEAR(a.points[k].x - 2000, 2000 - b.points[k].x, 1e-6) << pair.a << " " << k;
      EXPECT_NEAR(a.points[k].y, -b.points[k].y, 1e-6) << pair.a << " " << k;
      EXPECT_NEAR(a.points[k].z, b.points[k].z, 1e-6) << pair.a << " " << k;
    }
  }

  // Of the branch's viaducts only the stretch over the corridor is kept: one per branch
  // carriageway, 5 m beyond the last point within E + 5 of the centre line.
  std::vector<PlanSpan> branch_spans;
  for (const PlanStructure& s : plan.structures) {
    for (const PlanSpan& span : s.spans) {
      if (span.road.starts_with("west_branch")) branch_spans.push_back(span);
    }
  }
  ASSERT_EQ(branch_spans.size(), 2u);
  for (const PlanSpan& span : branch_spans) {
    const PlanRoad& road = *road_named(plan, span.road);
    const std::vector<double> stations = plan_stations(road.points);
    for (std::size_t k = 0; k < road.points.size(); ++k) {
      const bool near = std::fabs(road.points[k].y) <= 18;
      if (near) {
        EXPECT_GE(stations[k], span.from + 5 - 1e-9);
        EXPECT_LE(stations[k], span.to - 5 + 1e-9);
      }
    }
  }

  ASSERT_EQ(plan.interchanges.size(), 1u);
  const PlanInterchange& record = plan.interchanges[0];
  EXPECT_EQ(record.kind, InterchangeKind::Stack);
  EXPECT_EQ(record.roads.back(), "west_right_on");
  EXPECT_EQ(record.roads.front(), "west_branch_left_0");

  auto map = core::build_map(fixtures::plan_on_map(plan, Handedness::RightHand));
  ASSERT_TRUE(map.ok()) << map.error().message();
  const auto issues = core::validate_map(*map, core::ValidationOptions{});
  EXPECT_TRUE(issues.empty()) << issues.front().message();
}

TEST(StackInterchange, BranchLiftedALevelOverTheCorridor) {
  // A level branch at the corridor's height is lifted 7.5 m, eased over 490.9 m, plus
  // E + 10 = 23 m, either side: 513.9 m. One already 20 m above is lifted 0.5 m, over the
  // shortest easing of 120 m: 143 m (and needs a longer reach).
  const struct {
    double height;
    double reach;
    double half;
    double top;
  } cases[] = {{0, 450, 513.9, 7.5}, {20, 670, 143, 20.5}};
  for (const auto& c : cases) {
    const CorridorPlanData plan =
        planned(with_stack(c.reach, -2000, c.height), Handedness::RightHand);
    double top = -INFINITY;
    for (const PlanRoad& road : plan.roads) {
      if (!road.name.starts_with("west_branch_")) continue;
      for (const Point3& p : road.points) {
        top = std::fmax(top, p.z);
        if (std::fabs(p.y) >= c.half + 0.5) {
          EXPECT_EQ(p.z, c.height) << road.name;
        } else if (std::fabs(p.y) <= c.half - 0.5) {
          EXPECT_GT(p.z, c.height) << road.name;
        }
      }
    }
    EXPECT_NEAR(top, c.top, 1e-9);
  }
}

TEST(StackInterchange, BranchSamplingNotesStayWithTheBranch) {
  // A bend of the crossroad far from the corridor, too sharp for 100 km/h.
  CorridorSpec corridor = with_stack(450);
  corridor.interchanges[0].crossroad = {{2000, -2000, 0}, {2000, 1500, 0}, {2200, 1500, 0}};
  EXPECT_TRUE(planned(corridor, Handedness::RightHand).notes.empty());
  // A corridor of its own along that line has the note.
  CorridorSpec alone = straight_corridor(10);
  alone.centre = corridor.interchanges[0].crossroad;
  EXPECT_EQ(planned(alone, Handedness::RightHand).notes,
            std::vector<std::string>{"a bend of the centre line at (2000, 1500) has a radius of "
                                     "100 m, under the 460 m the design speed asks for"});
}

TEST(StackInterchange, BranchMustPassThroughTheCrossing) {
  // The branch's eased bend at the crossing misses it by far more than 1 m.
  CorridorSpec corridor = with_stack(450);
  corridor.interchanges[0].crossroad = {{2000, -2000, 0}, {2000, 0, 0}, {4000, 2000, 0}};
  EXPECT_EQ(refusal(corridor, Handedness::RightHand),
            "West: the crossroad does not cross the corridor");
}

}  // namespace
}  // namespace korvane::environment
