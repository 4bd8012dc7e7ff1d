/*
 * Checks that Tin::make validates nodes and triangles, reports the first problem it meets and
 * turns accepted triangles anticlockwise in plan, and that Tin::edges derives the edge list from
 * the result.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/map/tin.hpp"

using namespace korvane::core;

namespace {
const std::vector<Point3> kCorner = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
}  // namespace

TEST(Tin, StoresTrianglesAnticlockwise) {
  const auto tin = Tin::make(kCorner, {{0, 2, 1}, {0, 1, 2}});
  // {0, 2, 1} runs clockwise in plan and is stored as {0, 1, 2}. The second triangle then equals
  // the first, and both are kept.
  ASSERT_TRUE(tin.ok());
  EXPECT_EQ(tin->nodes, kCorner);
  EXPECT_EQ(tin->triangles, (std::vector<TinTriangle>{{0, 1, 2}, {0, 1, 2}}));
}

TEST(Tin, RefusalsInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Triangles are checked in order and their nodes in order, so {7, 1, 9} reports 7. Area ignores
  // z: (0, 0), (1, 1), (2, 2) lie on one line in plan although the last node is raised.
  const struct {
    std::vector<Point3> nodes;
    std::vector<TinTriangle> triangles;
    TinError error;
    const char* message;
  } cases[] = {
      {kCorner, {{0, 1, 2}, {0, 1, 3}}, TinError::node_missing(1, 3),
       "triangle 1 names node 3, which is not there"},
      {kCorner, {{7, 1, 9}}, TinError::node_missing(0, 7), "triangle 0 names node 7, which is not there"},
      {{{0, 0, 0}, {1, 1, 0}, {2, 2, 5}}, {{0, 1, 2}}, TinError::no_area(0),
       "triangle 0 has no area in plan"},
      // A node that is not finite is found before any triangle is looked at.
      {{{0, 0, 0}, {1, 0, nan}, {0, 1, 0}}, {{0, 1, 9}}, TinError::node_not_finite(1),
       "node 1 is not finite"},
  };
  for (const auto& c : cases) {
    const auto tin = Tin::make(c.nodes, c.triangles);
    ASSERT_FALSE(tin.ok()) << c.message;
    EXPECT_EQ(tin.error(), c.error);
    EXPECT_EQ(tin.error().message(), c.message);
  }
}

TEST(Tin, EdgesAreUndirectedAndEachOnce) {
  const auto tin = Tin::make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}});
  ASSERT_TRUE(tin.ok());
  // Two triangles have six sides, but 1-2 and 2-1 are one shared edge, which leaves five. Each
  // edge puts its smaller node first, and the list is sorted.
  EXPECT_EQ(Tin::edges(*tin),
            (std::vector<TinEdge>{{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}));
}
