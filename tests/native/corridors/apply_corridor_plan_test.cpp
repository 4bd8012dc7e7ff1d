/*
 * Applies a small hand-made corridor plan to an empty map description and checks what lands on the
 * description and on the environment. One plan holds each kind of part, so the main test can
 * follow roads, connections, signals, structures and the interchange through a single call. The
 * refusal test spoils one part of that same plan at a time, or occupies a name on the map first,
 * and expects the matching message. Many checks go by index, so the order of entries in the shared
 * plan matters to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/description/map_description.hpp"
#include "corridors/planner/apply_corridor_plan.hpp"

namespace korvane::environment {
namespace {

using core::End;
using core::RoadId;

core::LaneSpec lane() {
  core::LaneSpec spec;
  spec.width = core::WidthProfile::constant(3.5);
  return spec;
}

// Makes a straight 100 m road along x with two equal lanes. The y value keeps roads apart, and the
// flag decides whether the road is later recorded as a corridor road.
PlanRoad road(std::string name, double y, bool corridor) {
  PlanRoad r;
  r.name = std::move(name);
  r.points = {{0, y, 0}, {100, y, 0}};
  r.lanes = {lane(), lane()};
  r.corridor = corridor;
  return r;
}

// Two motorway pieces joined through a junction, a slip road, two crossroad pieces and a
// road of neither kind; a signal and a give-way; an overpass, a viaduct and a tunnel; one
// interchange.
CorridorPlanData small_plan() {
  // The tests index into these lists: roads[1] is the second motorway piece, roads[2] is x_0 and
  // connections[0] is the Link. Reordering them means changing the tests too.
  CorridorPlanData plan;
  plan.name = "M 1";
  plan.roads = {road("m1_0", 0, true), road("m1_1", 0, true), road("x_0", 50, false),
                road("x_1", 60, false), road("other", 70, false)};
  // Both pieces start out on the same line from 0 to 100. Moving the second to 120..220 leaves 20
  // m between them for the junction.
  plan.roads[1].points = {{120, 0, 0}, {220, 0, 0}};
  plan.roads[1].speed_limit_kph = 90;
  // A second cross-section with a single lane takes over at station 50, after the two-lane one at
  // the start.
  plan.roads[1].sections = {{{lane()}, 50}};
  plan.roads[1].type = core::RoadType::Motorway;
  plan.roads[1].form = core::RoadForm::Motorway;
  plan.crossroads = {"x_0", "x_1"};
  plan.ground_points = {{1, 2, 3}, {4, 5, 6}};
  // m1_j is listed twice on purpose, to show that the repeat neither fails nor makes a second
  // junction.
  plan.junctions = {"m1_j", "x_j", "m1_j"};
  // One of each connection kind: road ends linked through a junction, two roads joined directly
  // with no junction, and a lane-to-lane movement inside x_j.
  plan.connections = {Link{"m1_0", "m1_1", "m1_j", End::End, End::Start},
                      DirectLink{"x_0", "x_1"},
                      Movement{"x_1", 0, "other", 0, "x_j"}};
  // The signal needs no other lanes, while the give-way names the lane it yields to, lane 0 of
  // m1_0.
  plan.signals = {PlanSignal{"x_0", 0, End::End, TerminalControl::Signal, {}},
                  PlanSignal{"x_1", 1, End::Start, TerminalControl::Yield, {{"m1_0", 0}}}};
  plan.structures = {PlanStructure{{{"x_0", 10, 20}}, core::BridgeForm::Overpass},
                     PlanStructure{{{"m1_0", 0, 50}, {"m1_1", 0, 40}}, core::BridgeForm::Viaduct},
                     PlanStructure{{{"other", 5, 15}}, core::TunnelForm::CutAndCover}};
  plan.interchanges = {PlanInterchange{"North Gate", InterchangeKind::HalfDiamond, {"x_j"},
                                       {"x_0", "x_1"}}};
  return plan;
}

core::MapDescription empty_map() { return core::new_map_description(core::MapMetadata{}); }

TEST(ApplyCorridorPlan, PutsEveryPartOfThePlanOnTheDescription) {
  core::MapDescription d = empty_map();
  EnvironmentSpec environment;
  // A point is already there before the call, so the later check can tell appending from
  // replacing.
  environment.plan_ground_points = {{0, 0, 0}};
  const auto ids = apply_corridor_plan(small_plan(), d, environment);
  ASSERT_TRUE(ids.ok()) << ids.error().message();

  EXPECT_EQ(*ids, (std::vector<RoadId>{RoadId::named("m1_0"), RoadId::named("m1_1"),
                                       RoadId::named("x_0"), RoadId::named("x_1"),
                                       RoadId::named("other")}));
  // Just the two roads flagged as corridor appear, each with the plan's name as written. The other
  // three are on the map but not in this list.
  EXPECT_EQ(environment.corridor_roads,
            (std::vector<CorridorRoad>{{RoadId::named("m1_0"), "M 1"},
                                       {RoadId::named("m1_1"), "M 1"}}));
  EXPECT_EQ(environment.plan_crossroads,
            (std::vector<RoadId>{RoadId::named("x_0"), RoadId::named("x_1")}));
  EXPECT_EQ(environment.plan_ground_points,
            (std::vector<core::Point3>{{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}));

  const core::RoadSpec& second = d.roads[1].spec;
  // The plan gives km/h and the description holds m/s: 90 / 3.6 = 25.
  EXPECT_EQ(second.speed_limit, 25);
  ASSERT_EQ(second.cross_sections.size(), 2u);
  EXPECT_EQ(second.cross_sections[1].station, 50);
  EXPECT_EQ(second.road_type, core::RoadType::Motorway);
  EXPECT_EQ(second.form, core::RoadForm::Motorway);

  // A junction named twice is one junction; the link, the direct link and the movement.
  ASSERT_EQ(d.junctions.size(), 2u);
  // The link sets the successor of m1_0, and the direct link sets both sides of its joint, the
  // successor of x_0 and the predecessor of x_1.
  EXPECT_TRUE(d.roads[0].successor.has_value());
  EXPECT_TRUE(d.roads[2].successor.has_value());
  EXPECT_TRUE(d.roads[3].predecessor.has_value());

  // The signal's stop line and light with their rule, then the give-way's stop line and rule.
  ASSERT_EQ(d.objects.size(), 3u);
  ASSERT_EQ(d.rules.size(), 2u);
  // Rules follow the order of the plan's signals. If the rule were of another type, std::get would
  // throw and fail the test.
  const auto& light = std::get<core::TrafficLightRuleSpec>(d.rules[0]);
  EXPECT_EQ(light.lanes, (std::vector<core::LaneRef>{{RoadId::named("x_0"), 0}}));
  EXPECT_EQ(light.lights.size(), 1u);
  const auto& give_way = std::get<core::RightOfWayRuleSpec>(d.rules[1]);
  EXPECT_EQ(give_way.right_of_way, (std::vector<core::LaneRef>{{RoadId::named("m1_0"), 0}}));
  EXPECT_EQ(give_way.yielding, (std::vector<core::LaneRef>{{RoadId::named("x_1"), 1}}));

  ASSERT_EQ(d.structures.size(), 3u);
  const auto& overpass = std::get<core::BridgeSpec>(d.structures[0].kind);
  const auto& viaduct = std::get<core::BridgeSpec>(d.structures[1].kind);
  // The plan gives only the form, so the dimensions come from applying it: an overpass gets a 1.8
  // m deck and a viaduct 2.5 m.
  EXPECT_EQ(overpass.deck_depth, 1.8);
  EXPECT_EQ(viaduct.deck_depth, 2.5);
  EXPECT_EQ(viaduct.pier_spacing, 40);
  EXPECT_EQ(viaduct.material, core::BridgeMaterial::Concrete);
  // A structure that runs over two road pieces stays one structure with two spans.
  EXPECT_EQ(d.structures[1].spans.size(), 2u);
  EXPECT_FALSE(d.structures[1].name.has_value());
  EXPECT_EQ(std::get<core::TunnelSpec>(d.structures[2].kind),
            (core::TunnelSpec{core::TunnelForm::CutAndCover, 5.0, 0.6, 0.75, true}));

  ASSERT_EQ(d.interchanges.size(), 1u);
  // The id is made from the name in lower case with an underscore for the blank, while the name
  // itself keeps its spelling.
  EXPECT_EQ(d.interchanges[0].id, core::InterchangeId::named("north_gate"));
  EXPECT_EQ(d.interchanges[0].name, "North Gate");
  EXPECT_EQ(d.interchanges[0].kind, "half_diamond");
  EXPECT_EQ(d.interchanges[0].junctions, (std::vector<core::JunctionId>{core::JunctionId::named("x_j")}));
}

TEST(ApplyCorridorPlan, RepeatedPointsAreDroppedBeforeTheRoadIsMade) {
  CorridorPlanData plan = small_plan();
  // The first two points are 1e-10 m apart and count as one. The expected line keeps the first of
  // them and the far end.
  plan.roads[0].points = {{0, 0, 0}, {0, 0, 1e-10}, {100, 0, 0}};
  core::MapDescription d = empty_map();
  EnvironmentSpec environment;
  ASSERT_TRUE(apply_corridor_plan(plan, d, environment).ok());
  EXPECT_EQ(std::get<core::Polyline3>(d.roads[0].spec.reference_line.shape).points,
            (std::vector<core::Point3>{{0, 0, 0}, {100, 0, 0}}));
}

// Each case changes one thing in a good plan or map, so the message can come from that fault
// alone.
TEST(ApplyCorridorPlan, RefusesWithTheFirstFaultingPart) {
  const struct {
    const char* what;
    // Runs before the plan is applied and may alter the plan, the map description or both.
    std::function<void(CorridorPlanData&, core::MapDescription&)> change;
    std::string refusal;
  } cases[] = {
      {"a road already on the map",
       [](CorridorPlanData&, core::MapDescription& d) {
         core::RoadSpec taken = core::road_cross_sections(
             core::Curve{core::Polyline3{{{0, 9, 0}, {5, 9, 0}}}}, {lane()});
         taken.name = "x_0";
         // An ASSERT inside a lambda leaves only the lambda, and it compiles because the lambda
         // returns void.
         ASSERT_TRUE(d.add_road(taken).ok());
       },
       "x_0: duplicate identifier: road/x_0"},
      {"two coinciding points", [](CorridorPlanData& p, core::MapDescription&) {
         // Both points coincide, so one remains after repeats are dropped, hence "got 1" in the
         // message.
         p.roads[2].points = {{1, 1, 1}, {1, 1, 1}};
       },
       "x_0: a polyline needs at least 2 distinct points, got 1"},
      {"a point not finite", [](CorridorPlanData& p, core::MapDescription&) {
         p.roads[2].points[1].z = NAN;
       },
       "x_0: a coordinate was not finite"},
      {"a speed limit of 0", [](CorridorPlanData& p, core::MapDescription&) {
         p.roads[2].speed_limit_kph = 0;
       },
       "a speed limit must be greater than zero, got 0"},
      {"a junction already on the map",
       [](CorridorPlanData&, core::MapDescription& d) { d.add_junction("x_j"); },
       "duplicate identifier: junction/x_j"},
      {"a link through a junction not in the plan", [](CorridorPlanData& p, core::MapDescription&) {
         std::get<Link>(p.connections[0]).junction = "elsewhere";
       },
       "the plan names no junction elsewhere"},
      {"an interchange at a junction not in the plan",
       [](CorridorPlanData& p, core::MapDescription&) { p.interchanges[0].junctions = {"y"}; },
       "the plan names no junction y"},
      {"an interchange with nothing to name it after",
       [](CorridorPlanData& p, core::MapDescription&) { p.interchanges[0].name = "--"; },
       "an interchange named \"--\" has nothing to name it after"},
  };
  for (const auto& c : cases) {
    // A fresh plan and map for each case keep one change from leaking into the next.
    CorridorPlanData plan = small_plan();
    core::MapDescription d = empty_map();
    c.change(plan, d);
    EnvironmentSpec environment;
    const auto applied = apply_corridor_plan(plan, d, environment);
    ASSERT_FALSE(applied.ok()) << c.what;
    EXPECT_EQ(applied.error().message(), c.refusal) << c.what;
    // A refusal must leave no interchange behind, even when the fault lies in the interchange
    // itself. Other parts may already be on the description, and this check says nothing about
    // them.
    EXPECT_TRUE(d.interchanges.empty()) << c.what;
  }
}

}  // namespace
}  // namespace korvane::environment
