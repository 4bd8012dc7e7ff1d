// The environment stage's order of steps and its errors.
#include "environment/build_sites_and_land.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/built_maps.hpp"

namespace korvane::environment {
namespace {

// Runs the whole stage on a new map holding just the main fixture and returns the error text, or
// an empty string when the stage succeeds. The map is rebuilt on each call, so nothing placed by
// an earlier call can affect a later one.
std::string refusal(const EnvironmentSpec& spec) {
  core::Map map;
  core::fixtures::add_main(map);
  auto outcome = build_sites_and_land(map, spec);
  return outcome ? "" : outcome.error().message();
}

PitSpec failing_pit() { return PitSpec{.name = "north", .benches = 0}; }

// One spec carries four faults at once, and each expectation is met by the first fault still
// present. The faults are taken out one by one in the order the steps run, so moving a step in the
// stage shows up here as the wrong message.
TEST(EnvironmentStage, EachStepIsRefusedBeforeTheNext) {
  CorridorSpec corridor;
  corridor.name = "m1";  // a single centre point
  const HillSpec bad_hill{.name = "knoll", .crest = {{0, 0, 0}}, .width = 0, .height = 5};

  EnvironmentSpec spec;
  spec.ground = GroundSettings{.cell = 0};
  spec.pits = {failing_pit()};
  spec.hills = {bad_hill};
  spec.corridors = {corridor};
  // The ground settings come before any pit, the parts before hills, hills before corridors.
  EXPECT_EQ(refusal(spec), "ground.cell must be a positive number, not 0");
  // Dropping the settings returns the stage to its defaults, which pass, so the pit's fault is
  // next.
  spec.ground.reset();
  EXPECT_EQ(refusal(spec), "north: a pit has at least one bench");
  spec.pits.clear();
  EXPECT_EQ(refusal(spec), "knoll: a width of 0 m");
  spec.hills.clear();
  // The text comes from check_corridor itself, so rewording that message does not break a test
  // about order.
  EXPECT_EQ(refusal(spec), check_corridor(corridor).error().message());
}

TEST(EnvironmentStage, SettingsDefaultWithTheSpecsSeed) {
  // Without settings of its own the stage checks the defaults; with them, theirs.
  EnvironmentSpec spec;
  spec.pits = {PitSpec{.name = "north"}};
  spec.ground_seed = 4;
  EXPECT_EQ(refusal(spec), "");
  // The pit passed a moment ago, so this refusal can come from the new settings alone.
  spec.ground = GroundSettings{.spacing = 0};
  EXPECT_EQ(refusal(spec), "ground.spacing must be a positive number, not 0");
}

TEST(EnvironmentStage, AHillMayStandOverAPart) {
  EnvironmentSpec spec;
  spec.pits = {PitSpec{.name = "north"}};
  spec.hills = {HillSpec{.name = "knoll", .crest = {{0, 0, 0}}, .width = 400, .height = 20}};
  core::Map map;
  core::fixtures::add_main(map);
  auto outcome = build_sites_and_land(map, spec);
  ASSERT_TRUE(outcome) << outcome.error().message();
  // Success is not enough here: the overlap must not leave a note either.
  EXPECT_EQ(outcome->notes, std::vector<std::string>{});
}

TEST(EnvironmentError, DisplayTexts) {
  buildings::BuildingRulesError rules = buildings::BuildingRulesError::missing_start_rule("Lot");
  struct Case {
    EnvironmentError error;
    std::string message;
  };
  // Wrapped errors gain a "buildings: " or "land: " prefix in front of their own text, except
  // already_on_map, which starts with the identifier and takes none.
  const Case cases[] = {
      {EnvironmentError::message_text("a sentence"), "a sentence"},
      {EnvironmentError::building_rules(rules), "buildings: " + rules.message()},
      {EnvironmentError::land_error(LandError::message_text("no land")), "land: no land"},
      {EnvironmentError::land_error(LandError::geometry_error(core::GeometryError::zero_area())),
       "land: " + core::GeometryError::zero_area().message()},
      {EnvironmentError::land_error(LandError::tin_error(core::TinError::no_area(3))),
       "land: triangle 3 has no area in plan"},
      {EnvironmentError::land_error(LandError::already_on_map("landcover/land/north")),
       "landcover/land/north is already on the map"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.message(), c.message);
}

}  // namespace
}  // namespace korvane::environment
