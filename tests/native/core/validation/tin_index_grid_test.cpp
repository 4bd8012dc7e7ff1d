/*
 * Puts numbered boxes into a grid of square cells and reads back which numbers a walk over a range
 * of cells meets, and in what order. The cases cover negative coordinates, boxes that must be
 * ignored, boxes too large to spread over cells, and a cell of infinite size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/validation/index_grid.hpp"

using namespace korvane::core;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::uint32_t> met(const IndexGrid& grid, double x0, double y0, double x1, double y1) {
  std::vector<std::uint32_t> items;
  grid.visit(grid.cells(x0, y0, x1, y1), [&](std::uint32_t item) { items.push_back(item); });
  return items;
}

}  // namespace

TEST(TinIndexGrid, BoxesGoIntoTheCellsTheyCover) {
  IndexGrid grid(1);
  grid.insert_box(0, 0.5, 0.5, 1.5, 0.5);  // cells (0, 0) and (1, 0)
  // This box lies in cell (-1, -1), since coordinates round down and not towards zero. The second
  // walk below therefore meets it before box 0.
  grid.insert_box(1, -0.5, -0.5, -0.5, -0.5);
  EXPECT_EQ(met(grid, 1.2, 0.2, 1.2, 0.2), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(met(grid, -1, -1, 0.9, 0.9), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(met(grid, 0, 1, 5, 5), std::vector<std::uint32_t>{});
}

TEST(TinIndexGrid, BoxesThatAreNotFiniteOrInsideOutAddNothing) {
  IndexGrid grid(1);
  grid.insert_box(0, kNaN, 0, 1, 1);
  grid.insert_box(1, 0, 0, kInf, 1);
  grid.insert_box(2, 0, -kInf, 1, 1);
  grid.insert_box(3, 1, 0, 0, 1);
  EXPECT_EQ(met(grid, -kInf, -kInf, kInf, kInf), std::vector<std::uint32_t>{});
}

TEST(TinIndexGrid, HugeBoxesAndWalksStayBounded) {
  // 10^24 cells: kept apart on insertion and met once by a walk of one cell or of all.
  IndexGrid grid(1);
  grid.insert_box(7, -1e12, -1e12, 1e12, 1e12);
  grid.insert_box(8, 3.5, 3.5, 3.5, 3.5);
  // The order is part of the result: a walk of one cell gives the cell's own items before the
  // large box kept apart.
  EXPECT_EQ(met(grid, 3.5, 3.5, 3.5, 3.5), (std::vector<std::uint32_t>{8, 7}));
  EXPECT_EQ(met(grid, -kInf, -kInf, kInf, kInf), (std::vector<std::uint32_t>{7, 8}));
  EXPECT_EQ(met(grid, 2e12, 0, 3e12, 0), std::vector<std::uint32_t>{});
}

TEST(TinIndexGrid, InfiniteCellHoldsEveryFiniteBox) {
  IndexGrid grid(kInf);
  grid.insert_box(0, -1e300, -1e300, 1e300, 1e300);
  grid.insert_box(1, 5, 5, 6, 6);
  EXPECT_EQ(met(grid, 5.5, 5.5, 5.5, 5.5), (std::vector<std::uint32_t>{0, 1}));
}
