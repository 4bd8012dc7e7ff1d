#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/geometry/spatial_grid.hpp"

using namespace korvane::core;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(SpatialGrid, WithinAndNotWithin) {
  SpatialGrid grid(10);
  EXPECT_FALSE(grid.any_within({50, 3}, 3));  // empty grid
  grid.insert_segment({0, 0}, {100, 0});
  EXPECT_TRUE(grid.any_within({50, 3}, 3));  // exactly 3 away
  EXPECT_FALSE(grid.any_within({50, 3}, 2.9));
  EXPECT_FALSE(grid.any_within({50, 30}, 5));
  EXPECT_TRUE(grid.any_within({-3, -4}, 5));  // beyond the end: distance to the end point
  EXPECT_FALSE(grid.any_within({50, 3}, -1));  // an empty cell range
  const GridNearness near = grid.nearest_distance({50, 3}, 15);
  EXPECT_TRUE(near.found);
  EXPECT_DOUBLE_EQ(near.distance, 3);
}

TEST(SpatialGrid, SegmentsThatAreNotFiniteAreSkipped) {
  SpatialGrid grid(10);
  grid.insert_segment({0, 0}, {kInf, 0});
  EXPECT_FALSE(grid.any_within({5, 0}, 1));
  // A coordinate that is not a number is ignored in the box when the other is a number;
  // the distance then is not a number and is ignored too.
  grid.insert_segment({kNaN, 0}, {5, 0});
  EXPECT_FALSE(grid.any_within({5, 0}, 1));
  grid.insert_segment({4, 4}, {6, 4});
  EXPECT_TRUE(grid.any_within({5, 0}, 4));
}

TEST(SpatialGrid, HugeBoxesAreNotWalkedCellByCell) {
  // A tiny cell against a long segment would mean 10^16 cells; such a segment is kept apart
  // and still answers the same.
  SpatialGrid grid(1e-6);
  grid.insert_segment({-1e4, 0}, {1e4, 1e4});
  grid.insert_segment({0, -5}, {0.000001, -5});
  EXPECT_TRUE(grid.any_within({0, 5000.005}, 0.01));
  EXPECT_FALSE(grid.any_within({0, 5001}, 0.01));
  EXPECT_TRUE(grid.any_within({0, -5}, 0));
  EXPECT_FALSE(grid.any_within({0, -5.1}, 0.01));
  EXPECT_FALSE(grid.any_within({3e4, 3e4}, 1));
  // A query that covers a huge box scans the entries directly.
  EXPECT_TRUE(grid.any_within({1e9, 1e9}, 1e10));
  EXPECT_TRUE(grid.any_within({0, 0}, kInf));
  EXPECT_FALSE(grid.any_within({1e9, 1e9}, 1e6));

  SpatialGrid far(1e-3);
  far.insert_segment({-1e6, -1e6}, {1e6, 1e6});
  EXPECT_TRUE(far.any_within({5, 5}, 0.5));
  EXPECT_FALSE(far.any_within({5, -5}, 0.5));
}

TEST(CellGrid, VisitsItemsInTheCellsOfARange) {
  CellGrid<int> grid(1);
  grid.insert(1, 0.5, 0.5, 0.5, 0.5);
  grid.insert(2, 0, 0, 1.5, 0.5);  // cells (0, 0) and (1, 0)
  grid.insert(3, 5, 5, 5, 5);
  grid.insert(4, kNaN, 0, 0, 0);  // not stored
  grid.insert(5, -1e12, -1e12, 1e12, 1e12);  // oversized
  std::vector<int> met;
  grid.visit(grid_cell_range(0, 0, 1, 0, 1), [&](int item) { met.push_back(item); });
  EXPECT_EQ(met, (std::vector<int>{1, 2, 2, 5}));
  met.clear();
  grid.visit(grid_cell_range(-1e9, -1e9, 1e9, 1e9, 1), [&](int item) { met.push_back(item); });
  EXPECT_EQ(met, (std::vector<int>{1, 2, 3, 5}));
  met.clear();
  grid.visit(grid_cell_range(2e12, 0, 2e12, 0, 1), [&](int item) { met.push_back(item); });
  EXPECT_TRUE(met.empty());
}

TEST(SpatialGrid, NearestDistanceIsThatOfAPlainScan) {
  // Clustered segments with twins and reversals (ties within rounding), a huge one and a
  // degenerate one: each query gives, bit for bit, the least segment_distance over the
  // segments whose cells meet its square.
  std::mt19937_64 rng(11);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  constexpr double kCell = 4;
  SpatialGrid grid(kCell);
  std::vector<PlanSegment> segments;
  const auto add = [&](PlanPoint a, PlanPoint b) {
    grid.insert_segment(a, b);
    segments.push_back({a, b});
  };
  for (int k = 0; k < 300; ++k) {
    const PlanPoint a{uniform(-40, 40), uniform(-40, 40)};
    const PlanPoint b{a.x + uniform(-8, 8), a.y + uniform(-8, 8)};
    add(a, b);
    if (k % 7 == 0) add(b, a);
    if (k % 11 == 0) add({a.x + 1e-13, a.y}, b);
  }
  add({-1e7, 3}, {1e7, 3.5});
  add({5, 5}, {5, 5});
  for (int q = 0; q < 2000; ++q) {
    const PlanPoint p{uniform(-60, 60), uniform(-60, 60)};
    const double reach = uniform(0, 30);
    const CellRange range{grid_cell_index(p.x - reach, kCell), grid_cell_index(p.x + reach, kCell),
                          grid_cell_index(p.y - reach, kCell), grid_cell_index(p.y + reach, kCell)};
    bool met = false;
    double best = std::numeric_limits<double>::infinity();
    for (const PlanSegment& s : segments) {
      const CellRange cells =
          grid_cell_range(std::fmin(s.a.x, s.b.x), std::fmin(s.a.y, s.b.y),
                          std::fmax(s.a.x, s.b.x), std::fmax(s.a.y, s.b.y), kCell);
      if (!cells.overlaps(range)) continue;
      met = true;
      best = std::fmin(best, segment_distance(p, s));
    }
    const GridNearness near = grid.nearest_distance(p, reach);
    EXPECT_EQ(near.distance, best) << q;
    EXPECT_EQ(near.found, met && best <= reach) << q;
  }
}
