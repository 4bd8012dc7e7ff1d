#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/terrain/terrain_grid.hpp"

using namespace korvane::core;

namespace {

// A 1 km square in two triangles, heights rising 1 m per 100 m eastwards.
Tin square() {
  return Tin{{{0, 0, 0}, {1000, 0, 10}, {1000, 1000, 10}, {0, 1000, 0}}, {{0, 1, 2}, {0, 2, 3}}};
}

}  // namespace

TEST(TerrainGrid, SizedForAboutOneTrianglePerCell) {
  const Tin tin = square();
  const TerrainGrid grid = terrain_grid(tin);
  EXPECT_EQ(grid.cols, 2u);
  EXPECT_EQ(grid.rows, 2u);
  EXPECT_EQ(grid.cell, 500.0);
  EXPECT_EQ(std::vector<std::uint32_t>(grid.cell_triangles(1, 0).begin(), grid.cell_triangles(1, 0).end()),
            (std::vector<std::uint32_t>{0, 1}));
}

TEST(TerrainGrid, HeightsInsideOnEdgesAndOutside) {
  const Tin tin = square();
  const TerrainGrid grid = terrain_grid(tin);
  struct Case {
    double x, y;
    std::optional<double> height;
    std::optional<std::uint32_t> triangle;
  };
  const Case cases[] = {
      {750, 250, 7.5, 0},
      {250, 750, 2.5, 1},
      {500, 500, 5, 0},            // on the shared diagonal: the first triangle of the cell
      {1000, 1000, 10, 0},         // a shared vertex
      {0, 500, 0, 1},              // the outer edge
      {1000 + 1e-7, 500, 10, 0},   // just outside, within the tolerance
      {1001, 500, std::nullopt, std::nullopt},
      {-600, 500, std::nullopt, std::nullopt},
      {std::nan(""), 5, std::nullopt, std::nullopt},
      {1e300, 5, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto height = tin_height_at(grid, c.x, c.y);
    ASSERT_EQ(height.has_value(), c.height.has_value()) << c.x << "," << c.y;
    if (height) {
      EXPECT_NEAR(*height, *c.height, 1e-6) << c.x << "," << c.y;
    }
    const auto hit = tin_locate(grid, c.x, c.y);
    if (c.triangle) {
      EXPECT_EQ(hit->triangle, *c.triangle) << c.x << "," << c.y;
    }
  }
}

TEST(TerrainGrid, TriangleHalfOutOfItsBoxIsNoHit) {
  // Inside the grid's rectangle but outside the only triangle.
  const Tin tin{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}};
  const TerrainGrid grid = terrain_grid(tin);
  EXPECT_EQ(tin_height_at(grid, 9, 9), std::nullopt);
  EXPECT_EQ(tin_height_at(grid, 1, 1), 0.0);
}

TEST(TerrainGrid, DegenerateSurfaces) {
  // Nodes on one line: the other axis gets 1e-6 of extent, and no triangle has area.
  const Tin line{{{0, 0, 0}, {10, 0, 1}, {20, 0, 2}}, {{0, 1, 2}}};
  const TerrainGrid on_line = terrain_grid(line);
  EXPECT_GE(on_line.cols, 1u);
  EXPECT_EQ(on_line.rows, 1u);
  EXPECT_EQ(tin_height_at(on_line, 10, 0), std::nullopt);

  const Tin empty{{{0, 0, 0}, {5, 5, 0}}, {}};
  const TerrainGrid no_triangles = terrain_grid(empty);
  EXPECT_GE(no_triangles.cols * no_triangles.rows, 1u);
  EXPECT_EQ(tin_height_at(no_triangles, 1, 1), std::nullopt);
  const Tin nothing;
  EXPECT_EQ(tin_height_at(terrain_grid(nothing), 0, 0), std::nullopt);
}

TEST(TerrainGrid, HugeExtentsStayBounded) {
  const double big = std::numeric_limits<double>::max();
  const Tin huge{{{-big, -big, 0}, {big, -big, 0}, {0, big, 0}}, {{0, 1, 2}}};
  const TerrainGrid grid = terrain_grid(huge);
  EXPECT_EQ(grid.cols * grid.rows, 1u);
  EXPECT_EQ(grid.entries.size(), 1u);
  (void)tin_locate(grid, 0, 0);  // answers without overflowing a cell index

  // Long slivers side by side, each spanning the whole surface from west to east: the cells
  // are made coarser rather than listing every sliver in thousands of cells.
  Tin slivers;
  const int n = 2000;
  for (int i = 0; i <= n; ++i) {
    slivers.nodes.push_back({0, double(i), 0});
    slivers.nodes.push_back({1e6, double(i), 0});
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    slivers.triangles.push_back({2 * i, 2 * i + 1, 2 * i + 3});
    slivers.triangles.push_back({2 * i, 2 * i + 3, 2 * i + 2});
  }
  const TerrainGrid coarse = terrain_grid(slivers);
  EXPECT_LE(coarse.entries.size(), 16 * (slivers.triangles.size() + coarse.cols * coarse.rows));
  EXPECT_NEAR(*tin_height_at(coarse, 5e5, 10.5), 0.0, 1e-9);
}
