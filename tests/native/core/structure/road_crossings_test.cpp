/*
 * Tests the search for places where the carriageways of two roads overlap in plan, whatever their
 * heights, and the station and height reported for each road there. Roads that are meant to touch,
 * through a link or a junction, have to stay out of the result.
 */
#include <gtest/gtest.h>

#include "core/structure/road_crossings.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

void expect_crossing(const RoadCrossing& c, const char* first, double s1, double z1,
                     const char* second, double s2, double z2) {
  EXPECT_EQ(c.first_road, RoadId(first));
  EXPECT_EQ(c.second_road, RoadId(second));
  EXPECT_NEAR(c.first_station, s1, 1e-9);
  EXPECT_NEAR(c.first_height, z1, 1e-9);
  EXPECT_NEAR(c.second_station, s2, 1e-9);
  EXPECT_NEAR(c.second_height, z2, 1e-9);
}

}  // namespace

// Stations are measured in plan: a climbs 10 m over 100, so x = 40 is station 40 at height 4, not
// the slightly longer distance along the slope. The 3 m between the roads does not keep the
// crossing out.
TEST(RoadCrossings, CentreLinesCrossingAtGrade) {
  Map map;
  add_road(map, "a", {0, 0, 0}, {100, 0, 10});
  add_road(map, "b", {40, -30, 7}, {40, 30, 7});
  const auto crossings = find_road_crossings(map);
  ASSERT_EQ(crossings.size(), 1u);
  expect_crossing(crossings[0], "road/a", 40, 4, "road/b", 30, 7);
}

// Road b stops at y = 0.5, so the centre lines never meet and only the outlines can show the
// overlap.
TEST(RoadCrossings, RoadEndingAgainstAnotherOverlapsItsCarriageway) {
  Map map;
  add_road(map, "a", {0, 0, 0}, {100, 0, 0});
  add_road(map, "b", {50, 30, 0}, {50, 0.5, 0});
  const auto crossings = find_road_crossings(map);
  ASSERT_EQ(crossings.size(), 1u);
  // Both of b's outline sides cross a's left outline edge (3.25 m out); the stretch between
  // them lies on b, so the two make one crossing.
  expect_crossing(crossings[0], "road/a", 50, 0, "road/b", 26.75, 0);
}

TEST(RoadCrossings, LinkedAndJunctionRoadsAreLeftOut) {
  Map map;
  const RoadId a = add_road(map, "a", {0, 0, 0}, {100, 0, 0});
  const RoadId b = add_road(map, "b", {100, 0, 0}, {200, 0, 0});
  map.roads.get_mut(a)->link.successor = RoadEndpoint{b, End::Start};
  EXPECT_TRUE(find_road_crossings(map).empty());

  // Two incoming roads of one junction whose carriageways overlap where they meet.
  Map junction;
  const RoadId c = add_road(junction, "c", {0, 0, 0}, {100, 0, 0});
  const RoadId d = add_road(junction, "d", {50, 30, 0}, {50, 0.5, 0});
  EXPECT_EQ(find_road_crossings(junction).size(), 1u);
  (void)junction.junctions.insert(JunctionId("junction/j"),
                                  Junction{JunctionId("junction/j"), {}, {c, d}, {}, {}});
  EXPECT_TRUE(find_road_crossings(junction).empty());

  // A road inside a junction is never reported.
  Map inside;
  add_road(inside, "a", {0, 0, 0}, {100, 0, 0});
  const RoadId in = add_road(inside, "in", {40, -30, 0}, {40, 30, 0});
  inside.roads.get_mut(in)->junction = JunctionId("junction/j");
  EXPECT_TRUE(find_road_crossings(inside).empty());
}

// Parallel centre lines do not meet either, so the middle of the shared stretch is reported.
// Beside covers x from 40 to 60, which gives 50 on wide and 10 on itself; beside2 covers 80 to 95,
// which gives 87.5 and 7.5.
TEST(RoadCrossings, OneCrossingPerOverlappingStretch) {
  Map map;
  add_road(map, "wide", {0, 0, 0}, {100, 0, 0});
  add_road(map, "beside", {40, 5, 2}, {60, 5, 2});
  add_road(map, "beside2", {80, -5, 3}, {95, -5, 3});
  const auto crossings = find_road_crossings(map);
  ASSERT_EQ(crossings.size(), 2u);
  expect_crossing(crossings[0], "road/wide", 50, 0, "road/beside", 10, 2);
  expect_crossing(crossings[1], "road/wide", 87.5, 0, "road/beside2", 7.5, 3);
}

// Short fills y from 0 to 2 inside wide's -10 to 10, so the outlines have no point in common and
// the overlap has to be found by containment.
TEST(RoadCrossings, RoadWhollyInsideAnother) {
  Map map;
  add_road(map, "wide", {0, 0, 0}, {100, 0, 0}, {{Side::Left, 10}, {Side::Right, 10}});
  add_road(map, "short", {40, 1, 4}, {60, 1, 4}, {{Side::Left, 1}, {Side::Right, 1}});
  const auto crossings = find_road_crossings(map);
  ASSERT_EQ(crossings.size(), 1u);
  expect_crossing(crossings[0], "road/wide", 50, 0, "road/short", 10, 4);
}

TEST(RoadCrossings, ProjectingOntoNoCentreIsRefused) {
  EXPECT_EQ(project_on_centre({}, 1, 2).error(), GeometryError::too_few_points(0));
  // The point lies 4 m off the line, level with its middle, so station and height are both
  // halfway: 5 between 0 and 10, and 2 between 1 and 3.
  const std::vector<StationPoint> centre{{0, 0, 0, 1}, {10, 10, 0, 3}};
  EXPECT_EQ(project_on_centre(centre, 5, 4).value(), (std::pair<double, double>{5, 2}));
}
