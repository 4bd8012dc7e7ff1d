// The environment stage's order of steps and its errors.
#include "environment/stage/build_sites_and_land.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/description/map_description.hpp"
#include "corridors/plan_fixtures.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

namespace korvane::environment {
namespace {

// Each call builds a fresh map with one road, so a spec that got part of the way leaves nothing
// behind for the next call.
std::string refusal(const EnvironmentSpec& spec) {
  core::Map map;
  core::fixtures::add_main(map);
  auto outcome = build_sites_and_land(map, spec);
  return outcome ? "" : outcome.error().message();
}

PitSpec failing_pit() { return PitSpec{.name = "north", .benches = 0}; }

// The spec starts with four faults at once and loses one after each check, so each message shows
// which step comes next.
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
  // Without settings of its own the spec falls back to the defaults, which pass, and the pit is
  // reached.
  spec.ground.reset();
  EXPECT_EQ(refusal(spec), "north: a pit has at least one bench");
  spec.pits.clear();
  EXPECT_EQ(refusal(spec), "knoll: a width of 0 m");
  spec.hills.clear();
  // The expected text is taken from check_corridor itself, so this checks when the corridor is
  // refused and not the wording.
  EXPECT_EQ(refusal(spec), check_corridor(corridor).error().message());
}

TEST(EnvironmentStage, SettingsDefaultWithTheSpecsSeed) {
  // Without settings of its own the stage checks the defaults; with them, theirs.
  EnvironmentSpec spec;
  spec.pits = {PitSpec{.name = "north"}};
  spec.ground_seed = 4;
  // The pit calls for land, so the default settings are really used here and have to be accepted.
  EXPECT_EQ(refusal(spec), "");
  // Once the spec has settings, theirs are the ones checked: a spacing of 0 is refused although
  // the default passed.
  spec.ground = GroundSettings{.spacing = 0};
  EXPECT_EQ(refusal(spec), "ground.spacing must be a positive number, not 0");
}

// Parts have to stand clear of each other, but hills are not parts. The hill is both accepted and
// passed over without a note.
TEST(EnvironmentStage, AHillMayStandOverAPart) {
  EnvironmentSpec spec;
  spec.pits = {PitSpec{.name = "north"}};
  spec.hills = {HillSpec{.name = "knoll", .crest = {{0, 0, 0}}, .width = 400, .height = 20}};
  core::Map map;
  core::fixtures::add_main(map);
  auto outcome = build_sites_and_land(map, spec);
  ASSERT_TRUE(outcome) << outcome.error().message();
  EXPECT_EQ(outcome->notes, std::vector<std::string>{});
}

// Road "main" 100 m along +x at height 6, on a bridge from station 40 to 60 when `bridged`.
core::Map main_road(bool bridged) {
  namespace fx = core::fixtures;
  core::MapDescription description = fx::empty_description();
  const core::RoadId main = fx::add_road(
      description,
      fx::named_road(core::Curve{core::Line3{{0, 0, 6}, {100, 0, 6}}}, fx::two_way(), "main"));
  if (bridged) {
    // A fatal assertion returns without a value and so cannot be used in a function that returns a
    // map; this one records the failure and goes on.
    EXPECT_TRUE(add_structure(description, fx::bridge_over({{main, 40, 60}})).ok());
  }
  return fx::build_ok(description);
}

// The same site road is run without and with a bridge, so the bridge alone accounts for the change
// from no land to land.
TEST(EnvironmentStage, LandComesWithAPartOrAStructureNeverWithRulesAlone) {
  EnvironmentSpec town;
  town.building_rules = "Lot --> Mass";
  EnvironmentSpec yard;  // a road given a site calls for no land by itself
  yard.site_roads = {{core::RoadId::named("main"), "Yard"}};
  EnvironmentSpec pit;
  pit.pits = {PitSpec{.name = "north", .centre = {0, 300, 0}}};
  struct Case {
    const char* name;
    // This is a reference, so the specs have to be named objects that outlive the table, as the
    // three above are.
    const EnvironmentSpec& spec;
    bool bridged;
    bool land;
  };
  for (const Case& c : {Case{"rules", town, false, false}, Case{"site road", yard, false, false},
                        Case{"site road and bridge", yard, true, true},
                        Case{"pit", pit, false, true}}) {
    // Each case builds its own map, since the stage changes the map it is given.
    core::Map map = main_road(c.bridged);
    auto outcome = build_sites_and_land(map, c.spec);
    ASSERT_TRUE(outcome) << c.name << ": " << outcome.error().message();
    EXPECT_EQ(outcome->land.has_value(), c.land) << c.name;
    // The map is checked as well as the outcome: reporting no land while leaving a surface behind
    // would fail.
    EXPECT_EQ(map.tin_surfaces.size(), c.land ? 1u : 0u) << c.name;
    // Every site stands on the land when there is one, and the map holds together.
    for (const core::Site& site : map.sites) {
      // The site road makes a site even without land, and then the site has no surface to stand
      // on.
      EXPECT_EQ(site.surfaces.size(), c.land ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(core::fixtures::validate(map), std::vector<std::string>{}) << c.name;
  }
}

TEST(EnvironmentStage, TheOutcomeCountsWhatTheLandStepsAdded) {
  EnvironmentSpec spec;
  spec.pits = {PitSpec{.name = "north", .centre = {0, 300, 0}}};
  // "North" and the pit's "north" normalise to the same site, so the road joins the pit's site and
  // one site is added, not two.
  spec.site_roads = {{core::RoadId::named("main"), "North"}};
  core::Map map = main_road(true);
  auto outcome = build_sites_and_land(map, spec);
  ASSERT_TRUE(outcome) << outcome.error().message();
  ASSERT_TRUE(outcome->land.has_value());
  EXPECT_EQ(outcome->land->surface, core::TinSurfaceId("tin/land"));
  // The one cover is the pit's, listed in the site below as landcover/land/north.
  EXPECT_EQ(outcome->land_covers_added, 1u);
  EXPECT_EQ(outcome->sites_added, 1u);
  // No rules are given, so there are no buildings to set on foundations.
  EXPECT_EQ(outcome->foundations_added, 0u);
  ASSERT_EQ(map.sites.size(), 1u);
  // The site keeps the pit's spelling of the name, and gathers the pit's land cover, the land
  // surface and the road.
  EXPECT_EQ(map.sites[0], (core::Site{core::SiteId("site/north"), "north", "open_pit_mine",
                                      {core::LandCoverId("landcover/land/north")},
                                      {core::TinSurfaceId("tin/land")},
                                      {core::RoadId::named("main")}}));
  // The bridge's supports stand on the land.
  const auto& bridge = std::get<core::Bridge>(map.structures[0].kind);
  for (const core::Support& support : bridge.supports) EXPECT_TRUE(support.base.has_value());
}

// The stage runs twice with the same pad, first alone and then with rules for the town, so the
// second map can be compared with the first building by building.
TEST(EnvironmentStage, PadsBuildBeforeTheTownAndTheOutcomeCountsBoth) {
  const std::string rules =
      "attr Setback = 2\nattr LotWidth = 14\nattr LotGap = 3\nattr LotDepth = 20\n"
      "attr CornerClearance = 0\nLot --> Size(scope.x, 0, 8) Extrude(4) I(\"shed\")\n";
  EnvironmentSpec spec;
  // The yard covers y from 5 to 40 along the whole 100 m of the road, which runs along +x. It
  // therefore takes up the left side, and leaves the town the right.
  spec.pads = {PadSpec{.name = "yard",
                       .outline = {{0, 5, 6}, {100, 5, 6}, {100, 40, 6}, {0, 40, 6}},
                       .building_rules = rules}};
  core::Map pads_only = main_road(false);
  auto outcome = build_sites_and_land(pads_only, spec);
  ASSERT_TRUE(outcome) << outcome.error().message();
  EXPECT_GT(outcome->buildings_added, 0u);
  // The map started without buildings, so the count has to equal all it now holds.
  EXPECT_EQ(outcome->buildings_added, pads_only.buildings.size());

  spec.building_rules = rules;
  // A new map is needed: the first already holds the pad's buildings.
  core::Map with_town = main_road(false);
  outcome = build_sites_and_land(with_town, spec);
  ASSERT_TRUE(outcome) << outcome.error().message();
  EXPECT_EQ(outcome->buildings_added, with_town.buildings.size());
  // The pad's buildings come first, as without the town; the town adds the other side.
  ASSERT_GT(with_town.buildings.size(), pads_only.buildings.size());
  // Whole buildings are compared, so running the town must not change the pad's buildings or their
  // order.
  for (std::size_t k = 0; k < pads_only.buildings.size(); ++k) {
    EXPECT_EQ(with_town.buildings[k], pads_only.buildings[k]);
  }
  for (std::size_t k = pads_only.buildings.size(); k < with_town.buildings.size(); ++k) {
    EXPECT_EQ(with_town.buildings[k].frontage->side, core::Side::Right);
  }
}

// The corridor is named "m1" and the road's site "M1"; the names normalise alike, so the site
// becomes a motorway and not a plain works.
TEST(EnvironmentStage, ACorridorCallsForLandAndMakesAWorksSiteOfItsNameAMotorway) {
  EnvironmentSpec spec;
  spec.corridors = {fixtures::straight_corridor(2000)};  // "m1"
  spec.site_roads = {{core::RoadId::named("main"), "M1"}};
  core::Map map = main_road(false);
  auto outcome = build_sites_and_land(map, spec);
  ASSERT_TRUE(outcome) << outcome.error().message();
  ASSERT_EQ(map.sites.size(), 1u);
  // The id is in lower case while the name keeps the site road's spelling. The list of land covers
  // is empty, unlike a pit's.
  EXPECT_EQ(map.sites[0], (core::Site{core::SiteId("site/m1"), "M1", "motorway", {},
                                      {core::TinSurfaceId("tin/land")},
                                      {core::RoadId::named("main")}}));
}

TEST(EnvironmentStage, LandStepRefusalsAreLandErrors) {
  // The land builder's sentence; then a clash of a site with one already on the map.
  EnvironmentSpec spec;
  // Ground settings by themselves call for land, even with no pit, pad or heap in the spec.
  spec.ground = GroundSettings{};
  core::Map empty;
  auto outcome = build_sites_and_land(empty, spec);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().message(), "land: there is nothing on the map to build land round");

  spec.pits = {PitSpec{.name = "north", .centre = {0, 300, 0}}};
  core::Map map = main_road(false);
  // This is the id the pit named "north" will ask for, so the clash comes from the map and not
  // from within the spec.
  const core::SiteId taken("site/north");
  (void)map.sites.insert(taken, core::Site{taken, {}, "works", {}, {}, {}});
  outcome = build_sites_and_land(map, spec);
  ASSERT_FALSE(outcome);
  // The whole error is compared, so its kind has to match as well as its text.
  EXPECT_EQ(outcome.error(), EnvironmentError::land_error(LandError::already_on_map("site/north")));
}

// Errors from the rules and from the land get a prefix naming their source, whereas a plain
// sentence and a clash with something on the map are shown as they are.
TEST(EnvironmentError, DisplayTexts) {
  buildings::BuildingRulesError rules = buildings::BuildingRulesError::missing_start_rule("Lot");
  struct Case {
    EnvironmentError error;
    // A string and not a pointer, since some expected texts are joined together from the inner
    // error's own message.
    std::string message;
  };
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
