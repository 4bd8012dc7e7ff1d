/*
 * Checks how streets and built-up pads near a corridor become the stretches where it is raised or
 * sunk. Town features are gathered from a map description and its environment, measured against
 * the centre line, grown, merged, and finally passed through the whole planner. The corridor tests
 * share a lift or depth of 1 m, for which a run in town grows by 140 m either side. A one-point
 * street at x is in town for 60 m each way, so it gives x - 200 to x + 200; changing the height or
 * speed shifts these expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/description/map_description.hpp"
#include "corridors/planner/plan_corridor.hpp"
#include "corridors/planner/town_features.hpp"
#include "corridors/planner/urban_stretches.hpp"
#include "plan_fixtures.hpp"

namespace korvane::environment {
namespace {

using core::Direction;
using core::Handedness;
using core::LaneSpec;
using core::PlanPoint;
using fixtures::planned;
using fixtures::straight_corridor;

LaneSpec lane(double width, Direction direction = Direction::Forward,
              std::optional<core::Side> side = std::nullopt) {
  LaneSpec spec;
  spec.width = core::WidthProfile::constant(width);
  spec.direction = direction;
  // With no side given, the lane's place follows from its direction and the map's handedness.
  spec.side = side;
  return spec;
}

core::RoadSpec street(const std::string& name, std::vector<LaneSpec> lanes, double y = 0) {
  core::RoadSpec road = core::road_cross_sections(
      core::Curve{core::Polyline3{{{0, y, 0}, {12, y, 0}}}}, std::move(lanes));
  // The environment's lists refer to roads by this name, through `RoadId::named`.
  road.name = name;
  return road;
}

core::MapDescription description(Handedness handedness = Handedness::RightHand) {
  core::MapMetadata metadata;
  metadata.handedness = handedness;
  return core::new_map_description(metadata);
}

// Widths are summed on each side of the reference line and the larger sum is taken. Two lanes of
// 3.5 m give 3.5 when they run opposite ways but 7 when both lie on one side, whichever side that
// is. A tapered lane counts at its widest knot, so 5 + 1 = 6 in the last row.
TEST(TownStreets, HalfWidthIsTheWiderSideOverEveryCrossSection) {
  LaneSpec tapered = lane(3);
  tapered.width = core::WidthProfile::make({{0, 2}, {5, NAN}, {10, 5}}, core::Taper::Linear).value();
  const struct {
    const char* what;
    std::vector<LaneSpec> lanes;
    Handedness handedness;
    double half_width;
  } cases[] = {
      {"two-way", {lane(3.5), lane(3.5, Direction::Backward)}, Handedness::RightHand, 3.5},
      {"one-way, both on the right", {lane(3.5), lane(3.5)}, Handedness::RightHand, 7},
      {"one-way, both on the left", {lane(3.5), lane(3.5)}, Handedness::LeftHand, 7},
      {"a side stated", {lane(3), lane(4, Direction::Forward, core::Side::Left)},
       Handedness::RightHand, 4},
      {"the widest knot, NaN ignored", {tapered, lane(1)}, Handedness::RightHand, 6},
  };
  for (const auto& c : cases) {
    core::MapDescription d = description(c.handedness);
    ASSERT_TRUE(d.add_road(street("s", c.lanes)).ok()) << c.what;
    const TownFeatures town = find_town_stretches(d, EnvironmentSpec{});
    ASSERT_EQ(town.streets.size(), 1u) << c.what;
    EXPECT_EQ(town.streets[0].half_width, c.half_width) << c.what;
    EXPECT_EQ(town.streets[0].points,
              (std::vector<PlanPoint>{{0, 0}, {12, 0}})) << c.what;
  }

  // A later cross-section wider than the first counts.
  core::MapDescription d = description();
  core::RoadSpec road = street("s", {lane(3)});
  // The second section starts at 6 m and holds 3 + 5 = 8 m on one side, against 3 m in the first.
  road.cross_sections.push_back({{lane(3), lane(5)}, 6});
  ASSERT_TRUE(d.add_road(road).ok());
  EXPECT_EQ(find_town_stretches(d, EnvironmentSpec{}).streets[0].half_width, 8);
}

TEST(TownStreets, RoadsOfSitesCorridorsAndPlanCrossroadsAndPadsWithoutBuildingsAreNoTown) {
  core::MapDescription d = description();
  for (const char* name : {"site", "street", "motorway", "crossroad"}) {
    // Only the ordinary street lies at y = 100, so the first point of the surviving street tells
    // which road was kept.
    ASSERT_TRUE(d.add_road(street(name, {lane(3.5)}, std::string(name) == "street" ? 100 : 0)).ok());
  }
  EnvironmentSpec environment;
  environment.site_roads.push_back({core::RoadId::named("site"), "quarry"});
  environment.corridor_roads.push_back({core::RoadId::named("motorway"), "m1"});
  environment.plan_crossroads.push_back(core::RoadId::named("crossroad"));
  PadSpec yard{.name = "yard", .outline = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}};
  PadSpec built = yard;
  // A different corner sets this outline apart from the yard's, so the result shows that the pad
  // kept is the one with building rules.
  built.outline[2].y = 20;
  built.building_rules = "Lot --> extrude(3)";
  environment.pads = {yard, built};

  const TownFeatures town = find_town_stretches(d, environment);
  ASSERT_EQ(town.streets.size(), 1u);
  EXPECT_EQ(town.streets[0].points.front(), (PlanPoint{0, 100}));
  EXPECT_EQ(town.pads,
            (std::vector<std::vector<PlanPoint>>{{{0, 0}, {10, 0}, {10, 20}}}));
}

// A 4 km corridor lifted 1 m at 100 km/h: the lift's ramp is the shortest, 120 m, and a run
// in town grows by 140 m either side.
CorridorSpec urban_corridor() {
  CorridorSpec spec = straight_corridor(4000);
  spec.urban = UrbanForm::Elevated;
  spec.elevated_height = 1;
  return spec;
}

// A one-point street on the centre line at x: in town within 60 m of it.
TownStreet spot(double x) { return TownStreet{{{x, 0}}, 0}; }

std::vector<Stretch> stretches_of(const CorridorSpec& spec, const TownFeatures& town,
                                  std::vector<std::string>* notes = nullptr) {
  std::vector<std::string> scratch;
  // A failure is reported here and an empty list returned, so the caller's comparison can still
  // run.
  auto found = urban_stretches(spec, town, notes ? *notes : scratch);
  EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error().message());
  return found.ok() ? *found : std::vector<Stretch>{};
}

TEST(UrbanStretches, StreetsAndPadsNearTheLineMakeGrownStretches) {
  const struct {
    const char* what;
    TownFeatures town;
    std::vector<Stretch> expected;
  } cases[] = {
      {"a street 7 m wide each side, 66.9 m off",
       {{TownStreet{{{1900, 66.9}, {2100, 66.9}}, 7}}, {}}, {{1760, 2240}}},
      {"the same 67.1 m off", {{TownStreet{{{1900, 67.1}, {2100, 67.1}}, 7}}, {}}, {}},
      {"a pad 50 m off (its corners within 60 m from 1870 m)",
       {{}, {{{1900, 50}, {2100, 50}, {2100, 150}, {1900, 150}}}}, {{1730, 2270}}},
      {"a pad the line crosses", {{}, {{{1990, -500}, {2010, -500}, {2010, 500}, {1990, 500}}}},
       {{1790, 2210}}},
      {"stretches 150 m apart merge", {{spot(1000), spot(1550)}, {}}, {{800, 1750}}},
      {"250 m apart they do not", {{spot(1000), spot(1650)}, {}}, {{800, 1200}, {1450, 1850}}},
      {"a street without points", {{TownStreet{{}, 5}}, {}}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stretches_of(urban_corridor(), c.town), c.expected) << c.what;
  }
}

// The notes name the run in town before it grows, while the stretch is the grown one cut to the
// line. The street at 90 is in town over 30 to 150, which grows to -110 to 290 and is cut to 0 to
// 290.
TEST(UrbanStretches, ARunNearAnEndIsNotedAndClampedToTheLine) {
  std::vector<std::string> notes;
  CorridorSpec spec = urban_corridor();
  spec.name = "M 1";
  EXPECT_EQ(stretches_of(spec, {{spot(90), spot(3950)}, {}}, &notes),
            (std::vector<Stretch>{{0, 290}, {3750, 4000}}));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "M 1: the town at 30\u2013150 m is too near an end of the corridor for it "
                       "to be elevated at its grade there",
                       "M 1: the town at 3890\u20134000 m is too near an end of the corridor for "
                       "it to be elevated at its grade there"}));
  EXPECT_TRUE(stretches_of(straight_corridor(4000), {{spot(90)}, {}}).empty());
}

// Touching stretches join even at a gap of 0, but separate ones only when the space between them
// is less than the gap: 200 and 250 stay apart at 50 and join at 50.5. The stretch 50 to 80 lies
// inside 0 to 100 and must not shorten it.
TEST(MergeStretches, SortsAndJoinsOverlappingTouchingAndNearOnes) {
  const std::vector<Stretch> given = {{500, 600}, {0, 100}, {100, 200}, {250, 300}, {50, 80}};
  EXPECT_EQ(merge_stretches(given, 0),
            (std::vector<Stretch>{{0, 200}, {250, 300}, {500, 600}}));
  EXPECT_EQ(merge_stretches(given, 50), (std::vector<Stretch>{{0, 200}, {250, 300}, {500, 600}}));
  EXPECT_EQ(merge_stretches(given, 50.5), (std::vector<Stretch>{{0, 300}, {500, 600}}));
}

// Each row is planned twice, once with a town and once with the equivalent stretches given by
// hand, and the whole plans must match. The town's 1800 to 2200 joins a sunken stretch from 2100
// to 2600 of its own kind as 1800 to 2600, but is dropped whole, with a note, when the corridor
// would be elevated there.
TEST(PlanCorridor, TownStretchesJoinTheHandGivenOnesOrGiveWayToTheOtherKind) {
  const TownFeatures town = {{spot(2000)}, {}};  // in town over 1940-2060: (1800, 2200)
  const struct {
    const char* what;
    UrbanForm urban;
    std::vector<Stretch> elevated;
    std::vector<Stretch> sunken;
    TownFeatures town;
    // The same corridor without `urban`, planned alike.
    std::vector<Stretch> plain_elevated;
    std::vector<Stretch> plain_sunken;
    std::vector<std::string> notes;
  } cases[] = {
      {"no town: its own stretches merged", UrbanForm::Elevated, {{1000, 1500}, {600, 1000}},
       {}, {}, {{600, 1500}}, {}, {}},
      {"sunken with a sunken stretch by hand", UrbanForm::Sunken, {}, {{2100, 2600}}, town, {},
       {{1800, 2600}}, {}},
      {"elevated against a sunken stretch by hand", UrbanForm::Elevated, {}, {{2100, 2600}}, town,
       {}, {{2100, 2600}},
       {"m1: the town at 1800\u20132200 m is not elevated: a stretch given by hand is the other "
        "way"}},
  };
  for (const auto& c : cases) {
    CorridorSpec spec = straight_corridor(4000);
    spec.elevated_height = 1;
    spec.sunken_depth = 1;
    spec.elevated = c.elevated;
    spec.sunken = c.sunken;
    spec.urban = c.urban;
    auto plan = plan_corridor(spec, Handedness::RightHand, c.town);
    ASSERT_TRUE(plan.ok()) << c.what << ": " << plan.error().message();

    CorridorSpec plain = spec;
    // Without an urban form the expected plan depends only on the stretches set below.
    plain.urban.reset();
    plain.elevated = c.plain_elevated;
    plain.sunken = c.plain_sunken;
    CorridorPlanData expected = planned(plain, Handedness::RightHand);
    // The note about the town comes ahead of the planner's own notes, and the comparison includes
    // their order.
    expected.notes.insert(expected.notes.begin(), c.notes.begin(), c.notes.end());
    EXPECT_EQ(*plan, expected) << c.what;
  }
}

TEST(PlanCorridor, RefusesWhatTheCheckOrThePlannerRefuses) {
  CorridorSpec spec = straight_corridor(4000);
  spec.urban = UrbanForm::Sunken;
  spec.lanes = 0;
  EXPECT_EQ(plan_corridor(spec, Handedness::RightHand, {}).error().message(),
            "a corridor of 0 lanes each way is not one");
  // The lane count is made valid again so that the refusal which follows comes from the repeated
  // centre point.
  spec.lanes = 2;
  spec.centre = {{0, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(plan_corridor(spec, Handedness::RightHand, {}).error().message(),
            "a corridor's centre line repeats a point");
}

}  // namespace
}  // namespace korvane::environment
