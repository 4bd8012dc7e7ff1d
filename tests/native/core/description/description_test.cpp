/*
 * Checks the edits that fill a map description and the lookups that read it back. Roads,
 * junctions, lane objects, crosswalks, structures and rules are added through calls that return an
 * identifier or an error, and the tests then read the stored lists directly. Identifiers come from
 * names, from counters or from the place an object stands, so the order of calls within a test
 * matters: a refused call may or may not use up a number. Refusals are checked by their exact
 * message and by the lists staying unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/description/lookups.hpp"
#include "core/description/map_description.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

// The wording is compared in full, so a change to any of these messages has to be made here too.
// Angles are rounded to one decimal, so 92.26 is shown as 92.3°. `no_lane_at_index` takes the
// index before the lane count, while its text gives the count first.
TEST(MapEditErrors, DisplayTexts) {
  const struct {
    MapEditError error;
    const char* text;
  } cases[] = {
      {MapEditError::from(GeometryError::too_few_points(1)),
       "a polyline needs at least 2 distinct points, got 1"},
      {MapEditError::from(ValueRangeError::non_positive_speed(-10)),
       "a speed limit must be greater than zero, got -10"},
      {MapEditError::duplicate_identifier("road/r1"), "duplicate identifier: road/r1"},
      {MapEditError::no_such_road("road/x"), "no such road: road/x"},
      {MapEditError::no_such_lane("lane/x/0"), "no such lane: lane/x/0"},
      {MapEditError::no_such_junction("junction/j"), "no such junction: junction/j"},
      {MapEditError::road_has_no_lanes("road/r0"), "road road/r0 has no lanes"},
      {MapEditError::no_lane_at_index("road/a", 5, 3),
       "road road/a has 3 lane(s); there is no lane at index 5"},
      {MapEditError::cannot_connect("lane/a/0", "lane/a/0", "a lane cannot connect to itself"),
       "cannot connect lane/a/0 to lane/a/0: a lane cannot connect to itself"},
      {MapEditError::no_lane_pairs("road/a", "road/b"),
       "no lane of road/a pairs with a lane of road/b, though traffic could pass between them: "
       "lanes are paired by side and by rank outwards from the reference line, so the two "
       "cross-sections do not correspond — check that each road's lanes are listed outwards "
       "from the reference line on each side (carriageway before pavement), or join the lanes "
       "you mean with connect_lanes"},
      {MapEditError::conflicting_link("road/a", "why"), "conflicting link on road road/a: why"},
      {MapEditError::corner_between_roads("road/a", "road/b", 92.26, "too tight"),
       "roads road/a and road/b meet at 92.3° and the corner cannot be rounded: too tight. Join "
       "them with an arc or spiral alignment, or through a junction"},
      {MapEditError::corner_in_road("road/a", 3, 45, "no room"),
       "road road/a bends by 45.0° at vertex 3 and the corner cannot be rounded: no room. Give "
       "the bend an arc or spiral alignment, or more room"},
      {MapEditError::message_text("a structure has to carry some road"),
       "a structure has to carry some road"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.text);
}

TEST(AddRoad, UnnamedRoadsCountAndDuplicatesUseUpTheirNumber) {
  MapDescription d = empty_description();
  EXPECT_EQ(add_road(d, straight_road({forward()}, std::nullopt, 80)).text(), "road/r0");
  EXPECT_EQ(add_road(d, straight_road({forward()}, std::nullopt, 80)).text(), "road/r1");

  MapDescription e = empty_description();
  // A named road draws no number, so the next unnamed road is still r0 even though r1 is taken.
  EXPECT_EQ(add_road(e, straight_road({forward()}, "r1", 80)).text(), "road/r1");
  EXPECT_EQ(add_road(e, straight_road({forward()}, std::nullopt, 80)).text(), "road/r0");
  // The counter now gives r1, which the named road holds. The call is refused instead of skipping
  // ahead, but the number is spent, so the same call made again gets r2.
  auto refused = e.add_road(straight_road({forward()}, std::nullopt, 80));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "duplicate identifier: road/r1");
  EXPECT_EQ(add_road(e, straight_road({forward()}, std::nullopt, 80)).text(), "road/r2");
  // The three are r1, r0 and r2; the refused road was not stored.
  EXPECT_EQ(e.roads.size(), 3u);
}

TEST(AddRoad, EmptyLaneListDrawsNoNumber) {
  MapDescription d = empty_description();
  // The message shows the number the road would have had without using it up, so the next accepted
  // road is r0.
  auto refused = d.add_road(straight_road({}, std::nullopt, 80));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "road road/r0 has no lanes");
  EXPECT_EQ(add_road(d, straight_road({forward()}, std::nullopt, 80)).text(), "road/r0");

  RoadSpec later = straight_road({forward()}, "main", 80);
  // The first cross-section has a lane and the one at station 40 has none, so the check has to
  // look past the first.
  later.cross_sections.push_back(SectionSpec{{}, 40});
  auto named = d.add_road(later);
  ASSERT_FALSE(named.ok());
  EXPECT_EQ(named.error().message(), "road road/main has no lanes");

  RoadSpec none = straight_road({forward()}, std::nullopt, 80);
  // No cross-section at all is refused just like one without lanes.
  none.cross_sections.clear();
  ASSERT_FALSE(d.add_road(none).ok());
  EXPECT_EQ(d.roads.size(), 1u);
}

TEST(AddJunction, NamedTwiceIsOneJunction) {
  MapDescription d = empty_description();
  EXPECT_EQ(d.add_junction("x").text(), "junction/x");
  // A known name gives back the existing junction. Roads differ here: a repeated road identifier
  // is an error.
  EXPECT_EQ(d.add_junction("x").text(), "junction/x");
  EXPECT_EQ(d.junctions.size(), 1u);
  EXPECT_EQ(d.add_junction(std::nullopt).text(), "junction/j0");
  // Takes the name that the counter will produce next, so the unnamed call below lands on this
  // junction and adds none.
  EXPECT_EQ(d.add_junction("j1").text(), "junction/j1");
  EXPECT_EQ(d.add_junction(std::nullopt).text(), "junction/j1");  // the counter still moves on
  EXPECT_EQ(d.add_junction(std::nullopt).text(), "junction/j2");
  // The four are x, j0, j1 and j2, from seven calls.
  EXPECT_EQ(d.junctions.size(), 4u);
  EXPECT_EQ(d.junctions[0].name, std::optional<std::string>("x"));
  // A generated identifier is not stored as a name, so an unnamed junction can still be told from
  // a named one.
  EXPECT_EQ(d.junctions[1].name, std::nullopt);
}

TEST(Furniture, StopLinesAndLights) {
  MapDescription d = empty_description();
  const RoadId main = add_road(d, straight_road({forward(), backward()}, "main", 80));
  // A negative setback is stored as zero, not refused.
  auto stop = d.add_stop_line(LaneRef{main, 0}, End::Start, -3);
  ASSERT_TRUE(stop.ok());
  EXPECT_EQ(stop->text(), "object/stopline/main_0/start");
  const auto& spec = std::get<ObjectAtLaneEnd>(d.objects[0].spec);
  EXPECT_EQ(spec.setback, 0);
  EXPECT_EQ(spec.height, 0);
  EXPECT_EQ(spec.lanes, (std::vector<LaneRef>{LaneRef{main, 0}}));
  EXPECT_TRUE(std::holds_alternative<StopLineObject>(spec.kind));

  // The identifier holds only the kind of object, the lane and the end. A second stop line there
  // is a duplicate whatever its setback.
  auto again = d.add_stop_line(LaneRef{main, 0}, End::Start, 0);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message(), "duplicate identifier: object/stopline/main_0/start");

  // NaN is taken as zero, as a negative setback is, so no NaN gets into the stored object.
  auto nan_setback = d.add_stop_line(LaneRef{main, 1}, End::End, std::nan(""));
  ASSERT_TRUE(nan_setback.ok());
  // Index 1, because the duplicate before it was not stored.
  EXPECT_EQ(std::get<ObjectAtLaneEnd>(d.objects[1].spec).setback, 0);

  // The height comes before the setback: 5 and 2 are read back below as height and setback.
  auto light = d.add_traffic_light(LaneRef{main, 1}, End::End, 5, 2);
  ASSERT_TRUE(light.ok());
  EXPECT_EQ(light->text(), "object/trafficlight/main_1/end");
  const auto& lit = std::get<ObjectAtLaneEnd>(d.objects[2].spec);
  EXPECT_EQ(lit.height, 5);
  EXPECT_EQ(lit.setback, 2);
  EXPECT_EQ(std::get<TrafficLightObject>(lit.kind).head, LightHead{});

  const RoadId r0 = add_road(d, straight_road({forward(), forward()}, std::nullopt, 80));
  // An unnamed road lends its generated identifier, so r0 appears where a name would.
  EXPECT_EQ(d.add_stop_line(LaneRef{r0, 1}, End::End, 0)->text(), "object/stopline/r0_1/end");
}

TEST(Furniture, MissingLanesAreRefused) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward(), forward(), backward()}, "a", 80));
  // The road exists but has only lanes 0 to 2. The missing road further down gets a different
  // error.
  auto past = d.add_stop_line(LaneRef{a, 5}, End::End, 0);
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().kind, MapEditError::Kind::NoLaneAtIndex);
  EXPECT_EQ(past.error().message(), "road road/a has 3 lane(s); there is no lane at index 5");
  auto road = d.add_traffic_light(LaneRef{RoadId("road/b"), 0}, End::End, 5, 0);
  ASSERT_FALSE(road.ok());
  EXPECT_EQ(road.error().message(), "no such road: road/b");
  EXPECT_TRUE(d.objects.empty());
}

TEST(Furniture, Crosswalks) {
  MapDescription d = empty_description();
  const RoadId main = add_road(d, straight_road({forward(), backward()}, "main", 80));
  // The station is the fraction of the 80 m road, held to the road: 0.25 gives 20, 1.5 gives 80
  // and -0.2 gives 0. The identifier treats the two sides differently, since -0.2 becomes 0 but
  // 1.5 stays as given. That is why 1.5 and 1 are separate crosswalks at one station, not
  // duplicates.
  const struct {
    double fraction;
    const char* id;
    double station;
  } cases[] = {
      {1.5, "object/crosswalk/main/1.5", 80},
      {-0.2, "object/crosswalk/main/0", 0},
      {0.25, "object/crosswalk/main/0.25", 20},
      {1, "object/crosswalk/main/1", 80},
  };
  for (const auto& c : cases) {
    auto id = d.add_crosswalk(main, c.fraction, 4);
    ASSERT_TRUE(id.ok()) << c.fraction;
    EXPECT_EQ(id->text(), c.id);
    // `back()` is the crosswalk just added, as the objects of the earlier cases stay in the
    // description.
    const auto& spec = std::get<ObjectAcrossRoad>(d.objects.back().spec);
    EXPECT_EQ(spec.station, c.station);
    EXPECT_EQ(spec.width, 4);
    // The crosswalk takes in both lanes of the road, though the call named none.
    EXPECT_EQ(spec.lanes, (std::vector<LaneRef>{LaneRef{main, 0}, LaneRef{main, 1}}));
  }
  EXPECT_FALSE(d.add_crosswalk(RoadId("road/x"), 0.5, 4).ok());
}

TEST(Furniture, CrosswalkFractionMustBeFinite) {
  MapDescription d = empty_description();
  const RoadId main = add_road(d, straight_road({forward()}, "main", 80));
  // Out-of-range fractions are held to the road, but NaN and infinity are refused before anything
  // is stored.
  for (double fraction : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    auto refused = d.add_crosswalk(main, fraction, 4);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, MapEditError::Kind::ValueRange);
  }
  EXPECT_EQ(d.add_crosswalk(main, std::nan(""), 4).error().message(),
            "a fraction along a road must be a finite number, got NaN");
  EXPECT_TRUE(d.objects.empty());
}

TEST(Structures, NeedKnownRoadsAndSomeSpan) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward()}, "a", 80));
  StructureSpec none;
  EXPECT_EQ(add_structure(d, none).error().message(), "a structure has to carry some road");
  StructureSpec unknown;
  // The first span is good and the second names an unknown road. One bad span refuses the whole
  // structure.
  unknown.spans = {RoadSpan{a, 0, 10}, RoadSpan{RoadId("road/b"), 0, 10}};
  EXPECT_EQ(add_structure(d, unknown).error().message(), "no such road: road/b");
  EXPECT_TRUE(d.structures.empty());
  StructureSpec bridge;
  bridge.spans = {RoadSpan{a, 10, 30}};
  EXPECT_TRUE(add_structure(d, bridge).ok());
  EXPECT_EQ(d.structures.size(), 1u);
}

// A stretch is checked against its road as it is given; the refusal names the number by its
// place in the caller's `spans`, and nothing is appended.
TEST(Structures, SpansAreStretchesOfTheirRoads) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward()}, "a", 80));
  // At 40 m, b is shorter than a, so a span has to be measured against its own road: 300 is past
  // b's end, and 0 to 40 covers b fully.
  const RoadId b = add_road(d, straight_road({forward()}, "b", 40));
  // In the messages the first index is the span, and the second is 1 for its start and 2 for its
  // end. The shortest span is 1 m inclusive: 10 to 11 is taken and 10 to 10.99 is refused.
  const struct {
    std::vector<RoadSpan> spans;
    const char* text;  // nullptr: taken
  } cases[] = {
      {{{a, -5, 50}}, "spans[0][1] is -5, before the start of road/a: a stretch starts at "
                      "station 0 or later"},
      {{{a, 10, 30}, {b, 10, 300}}, "spans[1][2] is 300, beyond the end of road/b, which is 40 m long"},
      {{{a, 50, 10}}, "spans[0][2] is 10, not 1 m past spans[0][1] (50): a structure carries 1 m "
                      "of road or more"},
      {{{a, 10, 10}}, "spans[0][2] is 10, not 1 m past spans[0][1] (10): a structure carries 1 m "
                      "of road or more"},
      {{{a, 10, 10.99}}, "spans[0][2] is 10.99, not 1 m past spans[0][1] (10): a structure "
                         "carries 1 m of road or more"},
      {{{a, std::nan(""), 10}}, "spans[0][1] is NaN, which is not a finite number"},
      {{{a, 0, 2e9}}, "spans[0][2] is 2000000000, beyond what a map holds: its numbers are "
                      "within ±1000000000"},
      // Ends within a micrometre past the road's are the road's ends.
      {{{a, -1e-7, 80 + 5e-7}}, nullptr},
      {{{a, 10, 11}, {b, 0, 40}}, nullptr},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that the check after a refusal is not upset by a structure
    // accepted earlier.
    d.structures.clear();
    StructureSpec spec;
    spec.spans = c.spans;
    const auto added = add_structure(d, spec);
    if (!c.text) {
      EXPECT_TRUE(added.ok()) << added.error().message();
      continue;
    }
    ASSERT_FALSE(added.ok()) << c.text;
    EXPECT_EQ(added.error().message(), c.text);
    // The error also names the argument at fault, apart from its text.
    EXPECT_EQ(added.error().argument, "spans");
    EXPECT_TRUE(d.structures.empty());
  }
}

TEST(Rules, RightOfWayIsAppendedAsGiven) {
  MapDescription d = empty_description();
  const LaneRef l1{RoadId("road/a"), 0}, l2{RoadId("road/b"), 1};
  // The description has no roads or objects, and l1 stands on both sides of the rule. Nothing is
  // looked up or sorted out at this point; the lists are stored in the order given.
  d.add_right_of_way({l1}, {l2, l1}, ObjectId("object/stopline/b_1/end"));
  ASSERT_EQ(d.rules.size(), 1u);
  const auto& rule = std::get<RightOfWayRuleSpec>(d.rules[0]);
  EXPECT_EQ(rule.right_of_way, std::vector<LaneRef>{l1});
  EXPECT_EQ(rule.yielding, (std::vector<LaneRef>{l2, l1}));
  EXPECT_EQ(rule.stop_line, ObjectId("object/stopline/b_1/end"));
}

TEST(Lookups, SidesRanksAndSections) {
  MapDescription d = empty_description();
  // Right-hand traffic: forward lanes on the right, backward on the left, unless stated.
  const LaneSpec walk = lane(Direction::Forward, Side::Left, 3.5, LaneType::Sidewalk);
  // The sidewalk runs forward but states the left side, and the stated side wins. It is listed
  // after the backward lane, so it ranks second on the left.
  RoadSpec spec = straight_road({forward(), backward(), forward(), walk}, "a", 80);
  // Lane indices run on through the cross-sections, so these two are 4 and 5.
  spec.cross_sections.push_back(SectionSpec{{forward(), backward()}, 40});
  const RoadId a = add_road(d, spec);
  // Rank counts outwards on each side from 1 and starts again in each cross-section: lane 2 is the
  // second on the right, while lane 4 is the first on the right of the next section.
  const struct {
    std::uint64_t index;
    Side side;
    std::uint64_t rank;
  } cases[] = {{0, Side::Right, 1}, {1, Side::Left, 1}, {2, Side::Right, 2},
               {3, Side::Left, 2},  {4, Side::Right, 1}, {5, Side::Left, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(*lane_side(d, LaneRef{a, c.index}), c.side) << c.index;
    EXPECT_EQ(*lane_rank(d, LaneRef{a, c.index}), c.rank) << c.index;
  }
  EXPECT_EQ(*section_lane_indices(d, a, 1), (std::vector<std::uint64_t>{4, 5}));
  EXPECT_EQ(*section_lane_indices(d, a, 0), (std::vector<std::uint64_t>{0, 1, 2, 3}));
  // The count covers both cross-sections, four lanes and two, so 6 is the first index past the
  // end.
  EXPECT_EQ(lane_rank(d, LaneRef{a, 6}).error().message(),
            "road road/a has 6 lane(s); there is no lane at index 6");
  EXPECT_EQ(name_lookup_str(d, "road/b").error().message(), "no such road: road/b");
  EXPECT_EQ((*name_lookup_str(d, "road/a"))->id, a);

  MapMetadata metadata;
  // Left-hand traffic swaps the default sides, so the same two lanes without a stated side change
  // places.
  metadata.handedness = Handedness::LeftHand;
  MapDescription left = new_map_description(metadata);
  const RoadId b = add_road(left, straight_road({forward(), backward()}, "b", 80));
  EXPECT_EQ(*lane_side(left, LaneRef{b, 0}), Side::Left);
  EXPECT_EQ(*lane_side(left, LaneRef{b, 1}), Side::Right);
}
