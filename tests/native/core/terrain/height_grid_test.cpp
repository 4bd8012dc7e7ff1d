#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/terrain/height_grid.hpp"
#include "support/threads.hpp"

using namespace korvane::core;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HeightGrid built(std::vector<Point3> samples, double margin, double cell,
                 std::vector<Point3> extent = {}) {
  auto grid = build_height_grid(std::move(samples), extent, margin, cell);
  EXPECT_TRUE(grid.ok());
  EXPECT_TRUE(grid.ok() && grid->has_value());
  return **grid;
}

}  // namespace

TEST(HeightGrid, BuildsFromSamples) {
  struct Case {
    const char* what;
    std::vector<Point3> samples;
    std::vector<Point3> extent;
    double margin;
    std::uint32_t nx, ny;
    double origin_x, origin_y;
    std::vector<double> heights;
  };
  const Case cases[] = {
      {"one sample, every node within reach", {{0, 0, 5}}, {}, 0, 1, 1, 0, 0,
       std::vector<double>(4, 4.95)},
      {"one sample, a margin filled by spreading", {{0, 0, 5}}, {}, 20, 4, 4, -20, -20,
       std::vector<double>(25, 4.95)},
      {"the lowest sample within reach wins", {{0, 0, 0}, {20, 0, 10}}, {}, 0, 2, 1, 0, 0,
       {-0.05, -0.05, 9.95, -0.05, -0.05, 9.95}},
      {"two samples under one node", {{0, 0, 3}, {0, 0, 2}}, {}, 0, 1, 1, 0, 0,
       std::vector<double>(4, 1.95)},
      {"extent points widen the grid but give no height", {{0, 0, 1}}, {{30, 0, 99}}, 0, 3, 1,
       0, 0, std::vector<double>(8, 0.95)},
      {"a height that is not a number, or a position, is skipped",
       {{0, 0, 1}, {0, 0, kNaN}, {kNaN, 0, -50}}, {}, 0, 1, 1, 0, 0,
       std::vector<double>(4, 0.95)},
      {"no height that is a number", {{0, 0, kNaN}}, {}, 0, 1, 1, 0, 0,
       std::vector<double>(4, kInf)},
  };
  for (const Case& c : cases) {
    const HeightGrid grid = built(c.samples, c.margin, 10, c.extent);
    EXPECT_EQ(grid.nx, c.nx) << c.what;
    EXPECT_EQ(grid.ny, c.ny) << c.what;
    EXPECT_EQ(grid.origin_x, c.origin_x) << c.what;
    EXPECT_EQ(grid.origin_y, c.origin_y) << c.what;
    EXPECT_EQ(grid.cell, 10) << c.what;
    ASSERT_EQ(grid.heights.size(), c.heights.size()) << c.what;
    for (std::size_t k = 0; k < c.heights.size(); ++k) {
      EXPECT_DOUBLE_EQ(grid.heights[k], c.heights[k]) << c.what << " node " << k;
    }
  }
}

TEST(HeightGrid, SpreadsFromTheNearestReachedNodeInGridSteps) {
  // Cell 1: a sample reaches only the nodes within 1.41 m. Along a 10-cell row with samples
  // at both ends, the nodes between take the nearer end; the middle node goes to the node
  // queued first (the low end).
  const HeightGrid grid = built({{0, 0, 1}, {10, 0, 2}}, 0, 1);
  ASSERT_EQ(grid.nx, 10u);
  ASSERT_EQ(grid.ny, 1u);
  const std::vector<double> row(grid.heights.begin(), grid.heights.begin() + 11);
  EXPECT_EQ(row, (std::vector<double>{0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 1.95, 1.95, 1.95,
                                      1.95, 1.95}));
}

TEST(HeightGrid, TheSameOnOneThreadAndOnSeveral) {
  // The rows are split into bands, one per thread: samples near the bands' edges reach nodes
  // in two bands, and a +0 and a -0 under one node come out as the same height.
  std::vector<Point3> samples;
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (int k = 0; k < 4000; ++k) {
    const double z = k % 7 == 0 ? (k % 2 == 0 ? 0.0 : -0.0) : 10 * next() - 5;
    samples.push_back({200 * next(), 300 * next(), z});
  }
  const HeightGrid several = built(samples, 5, 2);
  HeightGrid one;
  {
    const korvane::support::ThreadCap cap(1);
    one = built(samples, 5, 2);
  }
  ASSERT_GT(several.ny, 100u);
  ASSERT_EQ(one.heights.size(), several.heights.size());
  for (std::size_t k = 0; k < one.heights.size(); ++k) {
    ASSERT_EQ(std::signbit(one.heights[k]), std::signbit(several.heights[k])) << k;
    ASSERT_EQ(one.heights[k], several.heights[k]) << k;
  }
}

TEST(HeightGrid, NoGrid) {
  for (const double cell : {0.0, -10.0, kNaN}) {
    auto grid = build_height_grid({{0, 0, 5}}, {}, 0, cell);
    ASSERT_TRUE(grid.ok());
    EXPECT_FALSE(grid->has_value()) << cell;
  }
  auto empty = build_height_grid({}, std::vector<Point3>{{0, 0, 0}}, 0, 10);
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty->has_value());
}

TEST(HeightGrid, RefusesMoreNodesThanTheLimit) {
  // 2^23 cells by 1: (2^23 + 1) · 2 = 16777218 nodes, two more than the limit.
  auto just_over = build_height_grid({{0, 0, 0}, {8388608, 1, 0}}, {}, 0, 1);
  ASSERT_FALSE(just_over.ok());
  EXPECT_EQ(just_over.error().message(),
            "the ground grid would need 16777218 nodes, more than the limit of 16777216; use a "
            "larger cell or a smaller margin");

  // A tiny cell, a far-flung sample or an endless margin: refused, never allocated.
  EXPECT_FALSE(build_height_grid({{0, 0, 0}}, {}, 1000, 1e-6).ok());
  EXPECT_FALSE(build_height_grid({{0, 0, 0}, {1e300, 0, 0}}, {}, 0, 10).ok());
  EXPECT_FALSE(build_height_grid({{0, 0, 0}}, std::vector<Point3>{{kInf, 0, 0}}, 0, 10).ok());
  EXPECT_FALSE(build_height_grid({{0, 0, 0}}, {}, kInf, 10).ok());
}

TEST(HeightGrid, HeightAtIsPlanarOnTheCellTriangles) {
  HeightGrid grid;
  grid.heights = {0, 10, 20, 100};  // h00, h10, h01, h11
  grid.origin_x = 0;
  grid.origin_y = 0;
  grid.cell = 2;
  const struct {
    double x, y, height;
  } cases[] = {
      {1, 1, 15},         // the cell's centre: the mean of h10 and h01
      {0.5, 0.5, 7.5},    // lower triangle
      {1.5, 1.5, 57.5},   // upper triangle: not bilinear (that would give 61.875)
      {2, 0, 10},
      {0, 2, 20},
      {1e9, 1e9, 100},    // far outside: the nearest corner
      {-1e9, 1, 10},      // far outside: the nearest edge
      {kNaN, 0, 0},       // not a number: the origin's side
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(HeightGrid::height_at(grid, c.x, c.y), c.height, 1e-6) << c.x << "," << c.y;
  }

  const HeightGrid one = built({{0, 0, 5}}, 20, 10);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {-20.0, 20.0}, {13.7, -4.2}, {1e6, -1e6}}) {
    EXPECT_DOUBLE_EQ(HeightGrid::height_at(one, x, y), 4.95);
  }
}

TEST(HeightGrid, NodesRowByRow) {
  const HeightGrid grid = built({{0, 0, 0}, {20, 0, 10}}, 0, 10);
  HeightGridNodes nodes(grid);
  const auto expect_node = [&](double x, double y, double z) {
    const auto node = nodes.next();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->x, x);
    EXPECT_EQ(node->y, y);
    EXPECT_DOUBLE_EQ(node->z, z);
  };
  expect_node(0, 0, -0.05);
  nodes.advance(1);
  expect_node(20, 0, 9.95);
  expect_node(0, 10, -0.05);
  nodes.advance(100);
  EXPECT_FALSE(nodes.next());
}
