// The terrain's point grid meets what core::CellGrid meets for the same points, in the same
// order: small walks cell by cell, walks past kMaxGridCells in insertion order, points that
// are not finite never stored, several points to a cell in insertion order.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "carla/terrain/point_grid.hpp"
#include "core/geometry/spatial_grid.hpp"

namespace korvane::carla {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CarlaPointGrid, MeetsWhatTheCellGridMeets) {
  // 20 000 points over 60 m x 60 m of 1 m cells (several to a cell), some not finite, some
  // far off; the table grows many times on the way.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> coordinate(-30.0, 30.0);
  PointGrid<std::uint32_t> points(1.0);
  core::CellGrid<std::uint32_t> cells(1.0);
  for (std::uint32_t k = 0; k < 20000; ++k) {
    double x = coordinate(random);
    double y = coordinate(random);
    if (k % 997 == 0) x = kNaN;
    if (k % 1009 == 0) y = -kInf;
    if (k % 1013 == 0) x = 1e300;
    points.insert(k, x, y);
    cells.insert(k, x, y, x, y);
  }
  EXPECT_EQ(points.size() + 40, 20000u);  // the NaN and infinite ones left out
  const std::vector<core::CellRange> walks = {
      {-1, 1, -1, 1},           // nine cells round the origin
      {5, 5, -7, -7},           // one cell
      {-31, 31, 2, 4},          // a band across
      {40, 42, 40, 42},         // cells holding nothing
      {-400, 400, -400, 400},   // past kMaxGridCells: in insertion order
      {3, 2, 0, 0},             // empty
      {std::numeric_limits<std::int64_t>::max() - 1, std::numeric_limits<std::int64_t>::max(),
       -40, 40},                // the far-off points' column, at the end of the numbers
  };
  for (const core::CellRange& walk : walks) {
    std::vector<std::uint32_t> met_points;
    std::vector<std::uint32_t> met_cells;
    points.visit(walk, [&](std::uint32_t k) { met_points.push_back(k); });
    cells.visit(walk, [&](std::uint32_t k) { met_cells.push_back(k); });
    EXPECT_EQ(met_points, met_cells) << walk.i0 << " " << walk.i1 << " " << walk.j0;
    EXPECT_EQ(met_points.empty(), walk.i0 == 40 || walk.i0 == 3) << walk.i0;
  }
}

}  // namespace
}  // namespace korvane::carla
