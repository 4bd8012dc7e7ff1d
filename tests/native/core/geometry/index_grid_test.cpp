/*
 * Checks a grid that files numbered boxes under the square cells they cover and, for a range of
 * cells, visits the boxes found there. The small tests fix what is met and in what order,
 * including boxes that are refused and boxes too large to file cell by cell. The last one compares
 * random boxes and walks with a plain CellGrid, which has to give the same items in the same
 * order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/geometry/spatial_grid.hpp"
#include "core/geometry/index_grid.hpp"

using namespace korvane::core;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Collects items in visiting order with repeats kept, so the comparisons below also catch an item
// met twice or out of turn.
std::vector<std::uint32_t> met(const IndexGrid& grid, double x0, double y0, double x1, double y1) {
  std::vector<std::uint32_t> items;
  grid.visit(grid.cells(x0, y0, x1, y1), [&](std::uint32_t item) { items.push_back(item); });
  return items;
}

}  // namespace

TEST(TinIndexGrid, BoxesGoIntoTheCellsTheyCover) {
  IndexGrid grid(1);
  grid.insert_box(0, 0.5, 0.5, 1.5, 0.5);  // cells (0, 0) and (1, 0)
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
  // Here x0 is greater than x1; the three boxes before it each have a NaN or infinite bound.
  grid.insert_box(3, 1, 0, 0, 1);
  EXPECT_EQ(met(grid, -kInf, -kInf, kInf, kInf), std::vector<std::uint32_t>{});
}

TEST(TinIndexGrid, HugeBoxesAndWalksStayBounded) {
  // 10^24 cells: kept apart on insertion and met once by a walk of one cell or of all.
  IndexGrid grid(1);
  grid.insert_box(7, -1e12, -1e12, 1e12, 1e12);
  grid.insert_box(8, 3.5, 3.5, 3.5, 3.5);
  EXPECT_EQ(met(grid, 3.5, 3.5, 3.5, 3.5), (std::vector<std::uint32_t>{8, 7}));
  // The two walks meet the items in different orders, and both orders are fixed by the test.
  EXPECT_EQ(met(grid, -kInf, -kInf, kInf, kInf), (std::vector<std::uint32_t>{7, 8}));
  // A box kept apart is still checked against the walk's range: this walk starts at 2e12, beyond
  // the box's edge at 1e12.
  EXPECT_EQ(met(grid, 2e12, 0, 3e12, 0), std::vector<std::uint32_t>{});
}

// Any finite coordinate divided by an infinite cell size is 0, so all finite boxes share one cell.
TEST(TinIndexGrid, InfiniteCellHoldsEveryFiniteBox) {
  IndexGrid grid(kInf);
  grid.insert_box(0, -1e300, -1e300, 1e300, 1e300);
  grid.insert_box(1, 5, 5, 6, 6);
  EXPECT_EQ(met(grid, 5.5, 5.5, 5.5, 5.5), (std::vector<std::uint32_t>{0, 1}));
}

TEST(TinIndexGrid, MeetsItemsInTheOrderOfAPlainCellGrid) {
  // Boxes in one cluster (filed flat), then with a far cluster (filed by hash), with huge,
  // inside-out and not-finite boxes among them: every walk meets what a CellGrid meets.
  std::mt19937_64 rng(7);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  // With far at 0 all the boxes lie in one cluster; with 1e7 every third one moves away, 5 million
  // cells of size 2 off.
  for (const double far : {0.0, 1e7}) {
    IndexGrid grid(2);
    CellGrid<std::uint32_t> plain(2);
    for (std::uint32_t item = 0; item < 400; ++item) {
      const double at = item % 3 == 0 ? far : 0;
      double x0 = at + uniform(-20, 20);
      double y0 = uniform(-20, 20);
      double x1 = x0 + uniform(0, item % 50 == 0 ? 1e6 : 6);
      double y1 = y0 + uniform(0, 6);
      // The swap and the NaN below spoil some boxes on purpose; both grids must skip the same
      // ones.
      if (item % 37 == 0) std::swap(x0, x1);
      if (item % 41 == 0) y1 = kNaN;
      grid.insert_box(item, x0, y0, x1, y1);
      plain.insert(item, x0, y0, x1, y1);
    }
    for (int walk = 0; walk < 200; ++walk) {
      const double x0 = (walk % 2 == 0 ? far : 0) + uniform(-30, 30);
      const double y0 = uniform(-30, 30);
      const double size = walk % 20 == 0 ? 1e4 : uniform(0, 10);
      // The range comes from one grid and is used on both, which works because their cells have
      // the same size.
      const CellRange range = grid.cells(x0, y0, x0 + size, y0 + size);
      std::vector<std::uint32_t> expected;
      plain.visit(range, [&](std::uint32_t item) { expected.push_back(item); });
      EXPECT_EQ(met(grid, x0, y0, x0 + size, y0 + size), expected) << far << " " << walk;
    }
  }
}
