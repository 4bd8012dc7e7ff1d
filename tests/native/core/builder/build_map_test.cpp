/*
 * Runs build_map over whole descriptions and checks both the finished map and the failures. The
 * successful cases cover metadata, lane ids, edges and curves, and also that a build is repeatable
 * and leaves its input unchanged. The failing cases each let one step refuse the description, then
 * check that the result is an error with the right cause and, for a faulty road, the id of that
 * road.
 */
#include "core/builder/build_map.hpp"

#include <gtest/gtest.h>

#include "fixtures/builds.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;

TEST(BuildMap, EmptyDescriptionBuildsEmptyMapWithItsMetadata) {
  MapMetadata metadata;
  metadata.name = "town";
  // Set along with the sampling length so that more than the name has to survive the build.
  metadata.handedness = Handedness::LeftHand;
  metadata.sampling.max_segment_length = 0.5;
  auto built = build_map(new_map_description(metadata));
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->roads.size(), 0u);
  EXPECT_EQ(built->lanes.size(), 0u);
  EXPECT_EQ(built->metadata, metadata);
}

TEST(BuildMap, StraightRoadWithOneLaneEachWay) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId id = add_road(description, straight_road(two_way(), "main"));
  const Map map = build_ok(description);
  ASSERT_EQ(map.roads.size(), 1u);
  const Road& road = *map.roads.get(id);
  ASSERT_EQ(road.lanes.size(), 2u);
  EXPECT_EQ(road.lanes[0].text(), "lane/main/0");
  EXPECT_EQ(road.lanes[1].text(), "lane/main/1");
  ASSERT_EQ(road.sections.size(), 1u);
  // With a single section, the section's lane list and the road's are the same ids in the same
  // order.
  EXPECT_EQ(road.sections[0].lanes, road.lanes);
  EXPECT_EQ(road.lane_offset, Poly3Profile::zero());
  EXPECT_TRUE(road.structure.spans.empty());
  EXPECT_EQ(map.connections.size(), 0u);  // one section: no section links

  const Lane& right = *map.lanes.get(road.lanes[0]);
  EXPECT_EQ(right.side, Side::Right);
  // Ordinals count from 1 on each side, so this lane and the left one are both 1. The side is
  // needed to tell them apart.
  EXPECT_EQ(right.ordinal, 1u);
  EXPECT_EQ(right.left_edge, 0);
  EXPECT_EQ(right.right_edge, -1);
  EXPECT_DOUBLE_EQ(right.left_offset, 0);
  EXPECT_DOUBLE_EQ(right.right_offset, -3.5);
  // The only section runs from 0 to the end of the 100 m road, and the lane covers all of it.
  EXPECT_EQ(right.station_range, std::make_pair(0.0, 100.0));
  const Lane& left = *map.lanes.get(road.lanes[1]);
  EXPECT_EQ(left.side, Side::Left);
  EXPECT_EQ(left.ordinal, 1u);
  EXPECT_EQ(left.left_edge, 1);
  EXPECT_EQ(left.right_edge, 0);
  EXPECT_DOUBLE_EQ(left.left_offset, 3.5);
  EXPECT_DOUBLE_EQ(left.right_offset, 0);

  // Boundaries at 0 and ±3.5, centre lines at ±1.75, from 0 to 100.
  struct Line {
    // A reference, so no curve is copied. It is valid because the map outlives the loop.
    const Curve& curve;
    double y;
  };
  for (const Line& line : {Line{right.left_boundary, 0}, Line{right.right_boundary, -3.5},
                           Line{right.centerline, -1.75}, Line{left.left_boundary, 3.5},
                           Line{left.right_boundary, 0}, Line{left.centerline, 1.75}}) {
    const auto& points = points_of(line.curve);
    ASSERT_EQ(points.size(), 2u);  // a straight line is sampled at its ends
    EXPECT_DOUBLE_EQ(points.front().x, 0);
    EXPECT_DOUBLE_EQ(points.back().x, 100);
    for (const Point3& p : points) {
      // The offset across the road is computed, so it gets a tolerance, while the height of this
      // level road must be exactly 0.
      EXPECT_NEAR(p.y, line.y, 1e-12);
      EXPECT_EQ(p.z, 0);
    }
  }
}

// Gives the repeatability tests something in each part of a map: a road whose second section has
// one more lane, a second road, and a connection between them. Lanes are made for each section, so
// there are 2 + 3 on the first road and 2 on the other, 7 in all.
MapDescription two_road_description() {
  MapDescription description = new_map_description(MapMetadata{});
  SectionSpec narrow{two_way(), 0};
  // The second section starts at station 40 and differs from the first by an extra forward lane 3
  // m wide.
  SectionSpec wide{{lane(Direction::Forward, Side::Right),
                    lane(Direction::Forward, Side::Right, 3.0),
                    lane(Direction::Backward, Side::Left)},
                   40};
  const RoadId a = add_road(description, sectioned_road({narrow, wide}, "a"));
  const RoadId b = add_road(description, straight_road(two_way(), "b", 60, 0, 30));
  // Added straight to the list, with the ids returned by add_road, so both roads have to be added
  // first.
  description.connections.push_back(ConnectionSpec{LaneRef{a, 2}, LaneRef{b, 0}, {}, {}});
  return description;
}

TEST(BuildMap, BuildingOneDescriptionTwiceGivesEqualMaps) {
  const MapDescription description = two_road_description();
  const Map first = build_ok(description);
  const Map second = build_ok(description);
  // Equality of the whole map also catches results that depend on an unstable order.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.roads.size(), 2u);
  EXPECT_EQ(first.lanes.size(), 7u);
}

TEST(BuildMap, CallersDescriptionIsLeftAsItWas) {
  const MapDescription description = two_road_description();
  // Taken before the build, as comparing with a copy made afterwards would prove nothing.
  const MapDescription copy = description;
  (void)build_ok(description);
  EXPECT_EQ(description, copy);
}

TEST(BuildMap, FailingStageGivesOnlyItsErrorEveryTime) {
  // The roads are laid out and inserted before the connection stage refuses the junction
  // listed twice; the result carries the error alone.
  MapDescription description = two_road_description();
  const JunctionId junction = description.add_junction(std::string("x"));
  // Pushed onto the list directly to get the same junction in it twice.
  description.junctions.push_back(description.junctions.front());
  const auto first = build_map(description);
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error().message(), "duplicate identifier: junction/x");
  // A second build of the same description has to fail in the same way, so the first failure left
  // nothing behind that changes the outcome.
  const auto second = build_map(description);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), first.error());
  (void)junction;
}

TEST(BuildMap, SectionWithFewerThanTwoSamplesFails) {
  // The second section starts at the road's end: it holds one sample only.
  MapDescription description = new_map_description(MapMetadata{});
  // The road is 100 m long, so station 100 is its very end and the second section has no length.
  add_road(description, sectioned_road({{two_way(), 0}, {two_way(), 100}}, "r"));
  const auto built = build_map(description);
  ASSERT_FALSE(built.ok());
  // The expected cause is wrapped in the same layers as the real one. Only the causes are
  // compared, because the built error also names the road, which is checked separately below.
  EXPECT_EQ(built.error().cause,
            BuildError(MapEditError::from(GeometryError::too_few_points(1))).cause);
  EXPECT_EQ(built.error().message(), "a polyline needs at least 2 distinct points, got 1");
  EXPECT_EQ(built.error().element, "road/r");
}

TEST(BuildMap, NonFiniteSuperelevationFailsTheFrames) {
  MapDescription description = new_map_description(MapMetadata{});
  RoadSpec road = straight_road(two_way(), "r");
  // One NaN coefficient is enough: it spreads through the evaluated angle into the coordinates,
  // and the error is therefore about a coordinate and not about the profile.
  road.superelevation = {Poly3Piece{0, std::nan(""), 0, 0, 0}};
  add_road(description, road);
  const auto built = build_map(description);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().cause,
            BuildError(MapEditError::from(GeometryError::non_finite_coordinate())).cause);
  EXPECT_EQ(built.error().element, "road/r");
}

}  // namespace
}  // namespace korvane::core
