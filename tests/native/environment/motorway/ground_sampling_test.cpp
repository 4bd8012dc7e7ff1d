/*
 * Checks two helpers that prepare input for ground sampling: densify_polyline, which splits long
 * pieces of a line and can fail, and collect_water_outlines, which turns water areas into plan
 * rings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/motorway/densify_polyline.hpp"
#include "environment/motorway/water_outlines.hpp"

using namespace korvane::core;
using namespace korvane::environment;

TEST(DensifyPolyline, NoPieceLongerThanFiveMetresEveryPointKept) {
  const struct {
    std::vector<Point3> in;
    std::vector<Point3> out;
  } cases[] = {
      {{}, {}},
      {{{1, 2, 3}}, {{1, 2, 3}}},
      // 12 m in plan (z left out of the length): three pieces of 4 m.
      {{{0, 0, 0}, {12, 0, 30}}, {{0, 0, 0}, {4, 0, 10}, {8, 0, 20}, {12, 0, 30}}},
      // Exactly 5 m stays one piece; a piece of no length is kept as it is.
      {{{0, 0, 0}, {3, 4, 0}, {3, 4, 0}}, {{0, 0, 0}, {3, 4, 0}, {3, 4, 0}}},
      {{{0, 0, 0}, {0, 6, 0}, {2, 6, 0}}, {{0, 0, 0}, {0, 3, 0}, {0, 6, 0}, {2, 6, 0}}},
  };
  for (const auto& c : cases) {
    // Returns a result, not a bare vector, so ok() is asserted before the points are read.
    auto out = densify_polyline(c.in);
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out->size(), c.out.size());
    for (std::size_t k = 0; k < c.out.size(); ++k) {
      EXPECT_NEAR((*out)[k].x, c.out[k].x, 1e-12);
      EXPECT_NEAR((*out)[k].y, c.out[k].y, 1e-12);
      EXPECT_NEAR((*out)[k].z, c.out[k].z, 1e-12);
    }
  }
}

TEST(DensifyPolyline, TooManyPointsAreRefusedNotAllocated) {
  // At 5 m a piece this line would need 2e11 points. The count has to be refused before any
  // storage is set aside for it.
  const std::vector<Point3> long_line{{0, 0, 0}, {1e12, 0, 0}};
  auto out = densify_polyline(long_line);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().kind, GeometryError::Kind::TooManyPoints);
}

TEST(WaterOutlines, OnlyAreasOfKindWater) {
  // A local type is enough because the function needs just a kind and an outline from its areas.
  struct Area {
    std::string kind;
    std::vector<Point3> outline;
  };
  const std::vector<Area> areas{
      {"pit", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"water", {{5, 5, 1}, {6, 5, 1}, {6, 6, 1}}},
      {"Water", {{9, 9, 0}, {8, 9, 0}, {8, 8, 0}}},
      {"water", {{7, 7, 2}, {8, 7, 2}, {8, 8, 2}}},
  };
  // The kind is matched exactly, so "Water" is left out. Rings keep the order of the areas and
  // drop z.
  EXPECT_EQ(collect_water_outlines(areas),
            (std::vector<PlanRing>{{{5, 5}, {6, 5}, {6, 6}}, {{7, 7}, {8, 7}, {8, 8}}}));
}
