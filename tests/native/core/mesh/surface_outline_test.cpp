/*
 * Checks how a surface's left and right edges become one ring with values tied to ring indices,
 * and how a grid files boxes under its cells. The two tests share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/geometry/spatial_grid.hpp"
#include "core/mesh/surface_outline.hpp"

using namespace korvane::core;

TEST(SurfaceOutline, RingAndValuesKeyedToTheirPoints) {
  std::vector<SurfaceOutline> outlines;
  SurfaceSide left{{{0, 1, 0}, {5, 1, 0}, {10, 1, 0}}, {{0, 3, 0}, {5, 3, 0}, {10, 3, 0}}};
  SurfaceSide right{{{0, -1, 0}, {5, -1, 0}, {10, -1, 0}}, {{0, -3, 1}, {5, -3, 1}, {10, -3, 1}}};
  surface_outline_from_edges(outlines, std::move(left), std::move(right));
  ASSERT_EQ(outlines.size(), 1u);
  const SurfaceOutline& o = outlines[0];
  EXPECT_EQ(o.ring, (std::vector<Point3>{{0, 1, 0}, {5, 1, 0}, {10, 1, 0}, {10, -1, 0},
                                         {5, -1, 0}, {0, -1, 0}}));
  // The right edge joins the ring reversed, but its values stay in their own order, so their
  // indices run 5, 4, 3: its first point, (0, -1, 0), is ring[5].
  EXPECT_EQ(o.vertex_values,
            (std::vector<RingValue>{{0, {0, 3, 0}}, {1, {5, 3, 0}}, {2, {10, 3, 0}},
                                    {5, {0, -3, 1}}, {4, {5, -3, 1}}, {3, {10, -3, 1}}}));
  ASSERT_EQ(o.ring2d.size(), 6u);
  EXPECT_EQ(o.ring2d[3], (PlanPoint{10, -1}));
  EXPECT_EQ(o.bounds, (PlanBounds{0, -1, 10, 1}));

  // Sides without values, and an empty surface: a ring that holds nothing.
  surface_outline_from_edges(outlines, {}, {});
  EXPECT_TRUE(outlines[1].ring.empty());
  EXPECT_EQ(outlines[1].bounds, PlanBounds{});
}

TEST(SurfaceOutline, OutlineBoxesIntoTheGridByTheirIndex) {
  CellGrid<std::uint32_t> grid(25);
  grid.insert(0, 25.0, 0, 25.0, 0);   // on a cell boundary: cell 1, not 0
  grid.insert(1, -0.1, 0, 0.1, 0);    // cells -1 and 0
  grid.insert(2, std::numeric_limits<double>::quiet_NaN(), 0, 1, 1);  // nowhere
  const auto items_in = [&](std::int64_t i) {
    std::vector<std::uint32_t> met;
    // The range is one cell, column i of row 0, so the answer is what that cell alone holds.
    grid.visit(CellRange{i, i, 0, 0}, [&](std::uint32_t item) { met.push_back(item); });
    return met;
  };
  EXPECT_EQ(items_in(-1), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(items_in(0), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(items_in(1), (std::vector<std::uint32_t>{0}));
  // The box with a NaN edge is not counted, so two of the three inserts remain.
  EXPECT_EQ(grid.size(), 2u);
}
