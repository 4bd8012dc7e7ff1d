/*
 * Builds maps from descriptions made in code and checks what build_map derives from them. An empty
 * description must still carry its metadata over, and one straight two-way road must give two
 * lanes with the expected ids, sides, edges, offsets and curves.
 */
#include "core/build/build_map.hpp"

#include <gtest/gtest.h>

#include "build_fixture.hpp"

namespace korvane::core {
namespace {

using namespace testing;

TEST(BuildMap, EmptyDescriptionBuildsEmptyMap) {
  MapMetadata metadata;
  metadata.name = "town";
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

  const Lane& right = *map.lanes.get(road.lanes[0]);
  EXPECT_EQ(right.side, Side::Right);
  // Edges are numbered from the reference line at 0, falling to the right and rising to the left.
  // This lane lies between 0 and -1, and the other between 1 and 0, so they share edge 0.
  EXPECT_EQ(right.left_edge, 0);
  EXPECT_EQ(right.right_edge, -1);
  EXPECT_DOUBLE_EQ(right.left_offset, 0);
  EXPECT_DOUBLE_EQ(right.right_offset, -3.5);
  // The middle of 0 and -3.5, since the road runs along y = 0 and right is negative y.
  for (const Point3& p : points_of(right.centerline)) EXPECT_NEAR(p.y, -1.75, 1e-12);
  for (const Point3& p : points_of(right.right_boundary)) EXPECT_NEAR(p.y, -3.5, 1e-12);

  const Lane& left = *map.lanes.get(road.lanes[1]);
  EXPECT_EQ(left.side, Side::Left);
  EXPECT_EQ(left.left_edge, 1);
  EXPECT_EQ(left.right_edge, 0);
  for (const Point3& p : points_of(left.centerline)) EXPECT_NEAR(p.y, 1.75, 1e-12);
  for (const Point3& p : points_of(left.left_boundary)) EXPECT_NEAR(p.y, 3.5, 1e-12);
  for (const Point3& p : points_of(left.right_boundary)) EXPECT_NEAR(p.y, 0, 1e-12);
}

}  // namespace
}  // namespace korvane::core
