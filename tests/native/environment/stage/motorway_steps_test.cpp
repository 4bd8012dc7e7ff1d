// The motorway steps within the environment stage: the roads they work, their refusal, the
// order of their notes and the grade separations made afresh at the end.
#include "environment/stage/motorway_steps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/structure/build_structure.hpp"
#include "environment/motorway/motorway_maps.hpp"
#include "environment/motorway/motorway_structures.hpp"
#include "environment/stage/build_sites_and_land.hpp"

namespace korvane::environment {
namespace {

using core::RoadId;
using testing::straight_roads;

RoadId road(const char* name) { return RoadId::named(name); }

// Corridor roads are looked up before the roads given automatic structures: in the first case both
// lists name a missing road, and "ghost" is the one reported. In the second, "main" is found and
// the search goes on to "lost".
TEST(MotorwaySteps, RoadsTheMapLacksAreRefused) {
  const struct {
    std::vector<CorridorRoad> corridor_roads;
    std::vector<RoadId> auto_roads;
    std::string refusal;
  } cases[] = {
      {{{road("main"), "m1"}, {road("ghost"), "m1"}}, {road("lost")}, "road/ghost is no road on the map"},
      {{{road("main"), "m1"}}, {road("main"), road("lost")}, "road/lost is no road on the map"},
  };
  for (const auto& c : cases) {
    core::Map map = straight_roads({{"main", {0, 0, 0}, {100, 0, 0}}});
    EnvironmentSpec spec;
    spec.corridor_roads = c.corridor_roads;
    spec.auto_structure_roads = c.auto_roads;
    const auto outcome = build_sites_and_land(map, spec);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message(), c.refusal);
  }
}

TEST(MotorwaySteps, TheWorkedRoadsReplaceTheEarthworkRoadsAndGroundPointsAreAdded) {
  const core::Map map = straight_roads({{"main", {0, 0, 0}, {100, 0, 0}}});
  EnvironmentSpec spec;
  spec.corridor_roads = {{road("main"), "m1"}};
  spec.plan_ground_points = {{1, 2, 3}};
  // StageBuild carries what earlier steps have gathered. Both lists are filled beforehand, to tell
  // replacing from appending.
  StageBuild build;
  build.site.earthwork_roads = {road("stale")};
  build.site.height_points = {{0, 0, 0}};
  ASSERT_TRUE(work_corridor_roads(map, spec, build).ok());
  // The stale road is gone, so the list is set afresh and not added to.
  EXPECT_EQ(build.site.earthwork_roads, std::vector<RoadId>{road("main")});
  EXPECT_EQ(build.site.height_points, (std::vector<core::Point3>{{0, 0, 0}, {1, 2, 3}}));
}

TEST(MotorwaySteps, StructureNotesComeBeforeClearanceNotes) {
  // a, 12 m up, given twice: its second bridge is refused. mw, a motorway, crosses side 1 m
  // above it.
  core::Map map = straight_roads({{"a", {0, 0, 12}, {120, 0, 12}},
                                  {"mw", {0, 200, 1}, {120, 200, 1}, core::RoadForm::Motorway},
                                  {"side", {60, 160, 0}, {60, 240, 0}}});
  EnvironmentSpec spec;
  spec.corridor_roads = {{road("a"), "m1"}, {road("a"), "m1"}};
  const auto outcome = build_sites_and_land(map, spec);
  ASSERT_TRUE(outcome.ok());
  // Road side starts at y = 160 and meets mw at y = 200, which is 40 m along it; the heights of 1
  // and 0 there give the 1.0 m.
  EXPECT_EQ(outcome->notes,
            (std::vector<std::string>{
                "road/a 0–120 m: no structure: road/a 0.0–120.0 is already carried by "
                "structure/a/viaduct/0",
                "road/mw at 60 m and road/side at 40 m cross 1.0 m apart: too close for a bridge; "
                "lift one of them"}));
  // Refusing the second bridge leaves the first standing and does not fail the stage.
  EXPECT_EQ(outcome->structure_count, 1u);
}

TEST(MotorwaySteps, AMapWithABridgeRunsThemAndMakesItsGradeSeparationsAfresh) {
  core::Map map = straight_roads({{"main", {0, 0, 8}, {120, 0, 8}},
                                  {"side", {60, -40, 0}, {60, 40, 0}}});
  ASSERT_TRUE(
      core::build_structure(map, corridor_bridge({{road("main"), 30, 90}}, false), false).ok());
  // The bridge alone records no grade separation, so the one counted at the end has to come from
  // the stage.
  ASSERT_TRUE(map.grade_separations.empty());
  EnvironmentSpec spec;
  spec.ground = GroundSettings{};
  const auto outcome = build_sites_and_land(map, spec);
  ASSERT_TRUE(outcome.ok());
  EXPECT_TRUE(outcome->notes.empty());
  // Main at 8 m passes over side at 0 m at x = 60, inside the bridge's span from 30 to 90.
  EXPECT_EQ(map.grade_separations.size(), 1u);
}

TEST(MotorwaySteps, AGroundGridTooLargeToHoldIsRefusedAsTheLandWouldBe) {
  // The street's points spread over a grid with nodes 0.01 m apart.
  core::Map map = straight_roads({{"main", {0, 0, 0}, {100, 0, 0}},
                                  {"street", {0, 50, 0}, {100, 50, 0}}});
  EnvironmentSpec spec;
  spec.auto_structure_roads = {road("main")};
  StageBuild build;
  // The 100 m street alone would need 10,000 steps of 0.01 m along x.
  build.ground.cell = 0.01;
  // This step passes with the same build, so the refusal comes from the steps after it.
  ASSERT_TRUE(work_corridor_roads(map, spec, build).ok());
  const auto outcome = run_motorway_steps(map, spec, build);
  ASSERT_FALSE(outcome.ok());
  // Searching backwards from position 0 finds the text only at the very start, so this is a test
  // of the prefix; the rest of the message is left open.
  EXPECT_EQ(outcome.error().message().rfind("land: the ground grid would need ", 0), 0u)
      << outcome.error().message();
}

}  // namespace
}  // namespace korvane::environment
