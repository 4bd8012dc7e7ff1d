// The town in the environment stage: the roads it fronts, the outlines it keeps clear of, and
// the whole build through generate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "buildings/presets.hpp"
#include "environment/stage/town_placement.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "project/generate.hpp"
#include "support/cancellation.hpp"

namespace korvane::environment {
namespace {

using core::fixtures::add_road;
using core::fixtures::straight_road;
using core::fixtures::two_way;

// The roads run parallel to the x axis at the given y, so callers keep them apart by giving each
// its own y.
core::RoadSpec road_with_form(const char* name, double y, core::RoadForm form) {
  core::RoadSpec spec = straight_road(two_way(), name, 100, 0, y);
  spec.form = form;
  return spec;
}

TEST(TownFrontageRoads, LeaveOutMotorwaysSlipRoadsAndTheRoadsOfSitesAndCorridors) {
  core::MapDescription description = core::fixtures::empty_description();
  for (const auto& [name, form] : {std::tuple{"a", core::RoadForm::SingleCarriageway},
                                   std::tuple{"m", core::RoadForm::Motorway},
                                   std::tuple{"slip", core::RoadForm::SlipRoad},
                                   std::tuple{"yard", core::RoadForm::Unspecified},
                                   std::tuple{"link", core::RoadForm::Unspecified},
                                   std::tuple{"b", core::RoadForm::ServiceRoad}}) {
    // The number of roads so far sets the offset, 0, 100, 200 and so on, so no two roads meet and
    // no junction affects the result.
    const double y = 100.0 * static_cast<double>(description.roads.size());
    add_road(description, road_with_form(name, y, form));
  }
  const core::Map map = core::fixtures::build_ok(description);
  // "yard" and "link" have an unspecified form, so nothing but these two lists can leave them out.
  const std::vector<SiteRoad> sites{{core::RoadId("road/yard"), "works"}};
  const std::vector<CorridorRoad> corridors{{core::RoadId("road/link"), "m1"}};
  // The roads left come in the order they were added, and a service road is kept.
  EXPECT_EQ(town_frontage_roads(map, sites, corridors),
            (std::vector<core::RoadId>{core::RoadId("road/a"), core::RoadId("road/b")}));
}

// The roads inside a junction are not listed as anyone's site roads; they follow the arms. The
// same crossroads is tried with all four arms in one site and then with three.
TEST(TownFrontageRoads, LeaveOutTheRoadsAJunctionLendsToOneSite) {
  const core::Map map = core::fixtures::build_ok(core::fixtures::four_arm_crossroads());
  const auto arm = [](const char* name, const char* site) {
    return SiteRoad{core::RoadId::named(name), site};
  };
  const auto junction_roads = [&](const std::vector<core::RoadId>& roads) {
    return std::count_if(roads.begin(), roads.end(), [&](const core::RoadId& id) {
      // The lookup is used without a test, so the ids passed in have to be roads of this map.
      return map.roads.get(id)->junction.has_value();
    });
  };
  // Every arm in one site (the names normalise alike): the junction's roads are the site's.
  const std::vector<SiteRoad> all{arm("west", "Works"), arm("east", "works "),
                                  arm("south", "works"), arm("north", "WORKS")};
  EXPECT_EQ(town_frontage_roads(map, all, {}), std::vector<core::RoadId>{});
  // One arm in no site: the junction lends nothing; the sited arms are still left out.
  const std::vector<SiteRoad> three(all.begin(), all.begin() + 3);
  const std::vector<core::RoadId> roads = town_frontage_roads(map, three, {});
  EXPECT_EQ(roads.front(), core::RoadId::named("north"));
  // Apart from "north", what remains has to be the junction's own roads, so none of the three
  // sited arms came through.
  EXPECT_EQ(junction_roads(roads), static_cast<std::ptrdiff_t>(roads.size() - 1));
  // Without this, a list holding "north" alone would pass the check above with 0 equal to 0.
  EXPECT_GT(roads.size(), 1u);
}

// The farthest any point of the ring lies from the x axis, and its extent along it.
struct Reach {
  double across = 0;
  // The extent starts inside out, so the first point sets both ends; an empty ring would keep the
  // infinities.
  double from = INFINITY;
  double to = -INFINITY;
};

// This measures from the x axis, which is also the centre line of the test road, so the reach
// across is the distance from the road's centre.
Reach reach_of(const buildings::PlanRing& ring) {
  Reach r;
  for (const core::PlanPoint& p : ring) {
    r.across = std::max(r.across, std::fabs(p.y));
    r.from = std::min(r.from, p.x);
    r.to = std::max(r.to, p.x);
  }
  return r;
}

// The margins show in the numbers beyond the 3.5 m road edge: 8.5 is 5 m more for a bridge, 5.5 is
// 2 m more for an open tunnel, and 28.5 is 25 m more for a corridor road. A bored tunnel keeps
// nothing clear.
TEST(TownKeepOuts, WidenCorridorRoadsAndBridgesAndOpenTunnels) {
  // A 200 m road of one 3.5 m lane each way: its edges lie 3.5 m either side.
  struct Case {
    const char* what;
    std::optional<core::StructureSpec> structure;
    bool corridor;
    std::vector<double> across;  // the reach of each ring in order
  };
  core::TunnelSpec cut = core::fixtures::tunnel_params();
  cut.form = core::TunnelForm::CutAndCover;
  // Copied from the cut-and-cover spec, so the two differ in form alone and have to give the same
  // ring.
  core::TunnelSpec underpass = cut;
  underpass.form = core::TunnelForm::Underpass;
  const core::RoadSpan span{core::RoadId("road/main"), 80, 120};
  const std::vector<Case> cases{
      {"nothing", std::nullopt, false, {}},
      {"a bridge", core::fixtures::bridge_over({span}), false, {8.5}},
      {"a cut-and-cover tunnel", core::fixtures::tunnel_under({span}, cut), false, {5.5}},
      {"an underpass", core::fixtures::tunnel_under({span}, underpass), false, {5.5}},
      {"a bored tunnel", core::fixtures::tunnel_under({span}), false, {}},
      {"a corridor road with a bridge", core::fixtures::bridge_over({span}), true, {28.5, 8.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::MapDescription description = core::fixtures::empty_description();
    add_road(description, straight_road(two_way(), "main", 200));
    if (c.structure) {
      ASSERT_TRUE(core::add_structure(description, *c.structure).ok());
    }
    const core::Map map = core::fixtures::build_ok(description);
    std::vector<CorridorRoad> corridors;
    if (c.corridor) corridors.push_back({core::RoadId("road/main"), "m1"});
    const std::vector<buildings::PlanRing> rings = town_keep_outs(map, {}, {}, corridors);
    // The sizes have to match before the loop uses one index for both lists.
    ASSERT_EQ(rings.size(), c.across.size());
    for (std::size_t k = 0; k < rings.size(); ++k) {
      // A reach above 20 m picks out the corridor road's ring in the checks below, since the
      // widest structure ring reaches 8.5 m.
      const Reach r = reach_of(rings[k]);
      EXPECT_NEAR(r.across, c.across[k], 1e-6);
      // A corridor road's outline runs its whole length; a structure's, its span.
      EXPECT_NEAR(r.from, c.across[k] > 20 ? 0 : 80, 1e-6);
      EXPECT_NEAR(r.to, c.across[k] > 20 ? 200 : 120, 1e-6);
    }
  }
}

// One outline of each source is given, so the order of the four rings shows the order in which the
// sources are gathered.
TEST(TownKeepOuts, SitePartsThenFootprintsThenCorridorRoadsThenStructures) {
  core::MapDescription description = core::fixtures::empty_description();
  add_road(description, straight_road(two_way(), "main", 200));
  ASSERT_TRUE(core::add_structure(description,
                                  core::fixtures::bridge_over({{core::RoadId("road/main"), 80, 120}}))
                  .ok());
  const core::Map map = core::fixtures::build_ok(description);
  // The outline is the one field filled in. Its points carry a height of 1, which is dropped in
  // the plan ring.
  SitePart yard;
  yard.outline = {{0, 50, 1}, {10, 50, 1}, {10, 60, 1}};
  const std::vector<buildings::PlanRing> off_ground{{{0, -50}, {5, -50}, {5, -40}}};
  const std::vector<CorridorRoad> corridors{{core::RoadId("road/main"), "m1"}};
  const std::vector<buildings::PlanRing> rings =
      town_keep_outs(map, std::vector<SitePart>{yard}, off_ground, corridors);
  ASSERT_EQ(rings.size(), 4u);
  EXPECT_EQ(rings[0], (buildings::PlanRing{{0, 50}, {10, 50}, {10, 60}}));
  EXPECT_EQ(rings[1], off_ground[0]);
  // These two rings lie round the same road; their widths, 28.5 and 8.5, tell the corridor's from
  // the bridge's.
  EXPECT_NEAR(reach_of(rings[2]).across, 28.5, 1e-6);
  EXPECT_NEAR(reach_of(rings[3]).across, 8.5, 1e-6);
}

// Each call makes a complete project of its own, so runs share nothing but the values they are
// built from and differ only in the seed.
core::Project crossroads_town(std::uint64_t seed) {
  core::MapDescription description = core::fixtures::four_arm_crossroads();
  core::fixtures::add_crossroads_furniture(description);
  core::Project project = core::generated_project(std::move(description));
  // The preset is used without a test, so a preset named "town" has to exist.
  project.building_rules = std::string(*buildings::preset_rules_text("town"));
  project.building_seed = seed;
  return project;
}

// The place of each building is kept without its shape. A set makes the comparison independent of
// the order of the buildings, and the stations have to match exactly.
std::set<std::tuple<std::string, core::Side, double>> frontages(const core::Map& map) {
  std::set<std::tuple<std::string, core::Side, double>> out;
  for (const core::Building& building : map.buildings) {
    out.insert({building.frontage->road.str(), building.frontage->side, building.frontage->station});
  }
  return out;
}

TEST(TownThroughGenerate, TheSameProjectGivesTheSameMapAndTheSeedOnlyTheBuildings) {
  auto first = core::generate(crossroads_town(7), core::ValidationOptions{});
  auto again = core::generate(crossroads_town(7), core::ValidationOptions{});
  auto reseeded = core::generate(crossroads_town(8), core::ValidationOptions{});
  ASSERT_TRUE(first.ok() && again.ok() && reseeded.ok());
  EXPECT_TRUE(first->issues.empty());
  EXPECT_FALSE(first->map.buildings.empty());
  // Whole maps are compared, so any difference between two runs from the same seed fails the test.
  EXPECT_EQ(first->map, again->map);
  // The town set builds on every lot: the same lots, other buildings.
  EXPECT_EQ(frontages(first->map), frontages(reseeded->map));
  // With the frontages equal, the parts are where the new seed has to show.
  EXPECT_NE(first->map.building_parts, reseeded->map.building_parts);
}

// Asked only between steps (never within them), the caller's check can stop the work at each
// step's end, the environment stage's included; every stop is a stop, not the stage's error.
TEST(TownThroughGenerate, StopsBetweenAnyTwoSteps) {
  const core::Project project = crossroads_town(7);
  int steps = 0;
  // The count only rises from 1, so it is never below 0 and this run goes to its end; it serves to
  // learn how many times the check is asked.
  support::Cancellation count([&] { return ++steps < 0; }, UINT32_MAX);
  ASSERT_TRUE(core::generate(project, core::ValidationOptions{}, &count).ok());
  int in_stage = 0;
  // Each pass stops at a later question, from the first to the last one counted, so every point
  // where the work can stop is tried once.
  for (int at = 1; at <= steps; ++at) {
    int asked = 0;
    // From question number "at" onwards the answer stays yes, so a further question would be
    // answered the same way and show in the count.
    support::Cancellation cancellation([&] { return ++asked >= at; }, UINT32_MAX);
    auto stopped = core::generate(project, core::ValidationOptions{}, &cancellation);
    ASSERT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.error().stopped()) << stopped.error().message();
    // The work must not ask again after it is told to stop.
    EXPECT_EQ(asked, at);
    // The cause holds one of several error types; it is an EnvironmentError when the stop fell
    // within the environment stage.
    if (const auto* stage = std::get_if<EnvironmentError>(&stopped.error().cause)) {
      EXPECT_EQ(stage->message(), "the work was stopped before it ended");
      ++in_stage;
    }
  }
  // Six of the stops fall within the environment stage, so a change in how often the stage asks
  // between its steps changes this number.
  EXPECT_EQ(in_stage, 6);
}

TEST(TownThroughGenerate, RulesThatDeriveNothingFailTheStage) {
  core::Project project = crossroads_town(0);
  // "nope" is not defined anywhere in these rules. The text still parses, so the error comes from
  // deriving the buildings.
  project.building_rules = "Lot --> Extrude(nope)";
  auto refused = core::generate(project, core::ValidationOptions{});
  ASSERT_FALSE(refused.ok());
  // If the cause were of another type this would throw, which also fails the test.
  const auto& error = std::get<EnvironmentError>(refused.error().cause);
  EXPECT_EQ(error.kind, EnvironmentError::Kind::Buildings);
  EXPECT_TRUE(refused.error().message().starts_with(
      "buildings: the rules parsed but derived nothing on any of the "))
      << refused.error().message();
}

}  // namespace
}  // namespace korvane::environment
