#include <gtest/gtest.h>

#include <vector>

#include "core/terrain/ground_profile_points.hpp"
#include "core/terrain/structure_footprints.hpp"

using namespace korvane::core;

namespace {

void add_structure(Map& map, const char* id, std::vector<Point3> outline) {
  Structure structure;
  structure.id = StructureId(id);
  structure.kind = Bridge{};
  structure.outline.ring = std::move(outline);
  ASSERT_FALSE(map.structures.insert(structure.id, structure));
}

}  // namespace

TEST(StructureFootprints, ADeckCountsTheGroundUnderItDoesNot) {
  Map map;
  add_structure(map, "structure/none", {});
  // A deck rising from 0 m at y = 0 to 10 m at y = 10.
  add_structure(map, "structure/ramp", {{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}});
  const auto footprints = structure_footprints(map);
  ASSERT_EQ(footprints.size(), 2u);
  EXPECT_TRUE(footprints[0].ring.empty());
  EXPECT_FALSE(footprints[0].bounds.contains(0, 0));
  EXPECT_EQ(footprints[1].plan_ring, (std::vector<PlanPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));

  const struct {
    Point3 p;
    bool on;
  } cases[] = {
      {{1, 9, 10.3}, true},   // 0.3 m over the nearest vertex (0, 10, 10)
      {{1, 9, 5.3}, false},   // 5 m lower: the ground under the deck
      {{1, 1, 9}, false},     // the nearest vertex (0, 0, 0) is far below
      {{1, 1, -1.5}, true},
      {{0, 5, 0}, true},      // the left edge is inside
      {{10, 5, 0}, false},    // the right edge is not
      {{15, 5, 0}, false},    // outside the box
  };
  for (const auto& c : cases) {
    EXPECT_EQ(point_on_structure(footprints, c.p), c.on) << c.p.x << "," << c.p.y << "," << c.p.z;
  }
}

TEST(GroundProfilePoints, ReferenceLinesAtMostTwoMetresApartAfterTheGivenPoints) {
  Map map;
  Road road;
  road.id = RoadId("road/short");
  road.reference_line = Curve{Line3{{0, 0, 1}, {5, 0, 1}}};
  ASSERT_FALSE(map.roads.insert(road.id, road));

  const auto points = ground_profile_points(map, {{-7, -7, -7}});
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0], (Point3{-7, -7, -7}));
  const double stations[] = {0, 5.0 / 3, 10.0 / 3, 5};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(points[k + 1].x, stations[k], 1e-12);
    EXPECT_EQ(points[k + 1].z, 1);
  }
}
