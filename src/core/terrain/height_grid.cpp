#include "core/terrain/height_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/terrain/plan_bounds.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/threads.hpp"

namespace korvane::core {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The cell diagonal over the cell size; a node takes the samples within it.
constexpr double kDiagonal = 1.4142135623730951;
constexpr double kLowered = 0.05;
// 2^64: an axis count at or beyond it saturates.
constexpr double kSaturated = 18446744073709551616.0;


// Cells along one axis: ceil(span / cell), at least 1 (NaN counting as none), at most 2^64.
double axis_cells(double span, double cell) {
  return std::fmin(std::fmax(std::ceil(span / cell), 1.0), kSaturated);
}

// The grid position of a coordinate, clamped into [0, top − 1e−9]; NaN gives 0.
double grid_position(double v, std::uint32_t top) {
  if (!(v > 0)) return 0;
  return std::fmin(v, static_cast<double>(top) - 1e-9);
}

// The nodes from ceil((v − origin − r) / cell) to floor((v − origin + r) / cell), clamped
// into [0, top]; false when the range is empty or not a number.
bool node_range(double v, double origin, double r, double cell, std::uint32_t top,
                std::uint32_t& lo, std::uint32_t& hi) {
  if (std::isnan(v)) return false;
  const double first = std::fmax(std::ceil((v - origin - r) / cell), 0.0);
  const double last = std::fmin(std::floor((v - origin + r) / cell), static_cast<double>(top));
  if (!(first <= last)) return false;
  lo = static_cast<std::uint32_t>(first);
  hi = static_cast<std::uint32_t>(last);
  return true;
}

// Every node reachable from one with a finite height takes the height of the nearest such
// node in grid steps; the queue holds node indices first in index order.
void spread(HeightGrid& grid) {
  const std::size_t row = std::size_t{grid.nx} + 1;
  const std::size_t count = grid.heights.size();
  std::vector<std::uint32_t> queue;
  queue.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    if (std::isfinite(grid.heights[k])) queue.push_back(static_cast<std::uint32_t>(k));
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t k = queue[head];
    const double h = grid.heights[k];
    const std::size_t i = k % row;
    const auto visit = [&](std::size_t n) {
      if (std::isfinite(grid.heights[n])) return;
      grid.heights[n] = h;
      queue.push_back(static_cast<std::uint32_t>(n));
    };
    if (i > 0) visit(k - 1);
    if (i + 1 < row) visit(k + 1);
    if (k >= row) visit(k - row);
    if (k + row < count) visit(k + row);
  }
}

}  // namespace

Point3 HeightGrid::node(std::size_t k) const {
  KORVANE_ASSERT(k < heights.size(), "a height grid node lies within the grid");
  const std::size_t row = std::size_t{nx} + 1;
  return {origin_x + static_cast<double>(k % row) * cell,
          origin_y + static_cast<double>(k / row) * cell, heights[k]};
}

double HeightGrid::height_at(const HeightGrid& grid, double x, double y) {
  KORVANE_ASSERT(grid.nx >= 1 && grid.ny >= 1 &&
                     grid.heights.size() == (std::size_t{grid.nx} + 1) * (std::size_t{grid.ny} + 1),
                 "a height grid has a node for every corner of its cells");
  const double gx = grid_position((x - grid.origin_x) / grid.cell, grid.nx);
  const double gy = grid_position((y - grid.origin_y) / grid.cell, grid.ny);
  // Near a large count, top − 1e−9 can round to top itself: keep to the last cell.
  const auto i = std::min(static_cast<std::uint32_t>(gx), grid.nx - 1);
  const auto j = std::min(static_cast<std::uint32_t>(gy), grid.ny - 1);
  const double fx = gx - i;
  const double fy = gy - j;
  const std::size_t row = std::size_t{grid.nx} + 1;
  const std::size_t k = i + j * row;
  const double h00 = grid.heights[k];
  const double h10 = grid.heights[k + 1];
  const double h01 = grid.heights[k + row];
  const double h11 = grid.heights[k + row + 1];
  if (fx + fy <= 1) return h00 + fx * (h10 - h00) + fy * (h01 - h00);
  return h11 + (1 - fy) * (h10 - h11) + (1 - fx) * (h01 - h11);
}

std::string HeightGridError::message() const {
  return support::format(
      "the ground grid would need {} nodes, more than the limit of 16777216; use a larger cell "
      "or a smaller margin",
      nodes);
}

support::Result<std::optional<HeightGrid>, HeightGridError> build_height_grid(
    std::vector<Point3> samples, std::span<const Point3> extent, double margin, double cell) {
  if (!(cell > 0) || samples.empty()) return std::optional<HeightGrid>{};
  PlanBounds box;
  for (const Point3& p : samples) box.add(p.x, p.y);
  for (const Point3& p : extent) box.add(p.x, p.y);

  const double cells_x = axis_cells(box.max_x - box.min_x + 2 * margin, cell);
  const double cells_y = axis_cells(box.max_y - box.min_y + 2 * margin, cell);
  const double nodes = (cells_x + 1) * (cells_y + 1);
  if (nodes > static_cast<double>(kMaxHeightGridNodes)) {
    return support::fail(HeightGridError{nodes});
  }

  HeightGrid grid;
  grid.origin_x = box.min_x - margin;
  grid.origin_y = box.min_y - margin;
  grid.cell = cell;
  grid.nx = static_cast<std::uint32_t>(cells_x);
  grid.ny = static_cast<std::uint32_t>(cells_y);
  grid.heights.assign(static_cast<std::size_t>(nodes), kInf);

  // Each node takes the lowest sample within reach. The rows are split into bands, one per
  // thread, each band's nodes set by its own thread from every sample reaching it; a node's
  // lowest sample is the same whichever order the samples come in. (Where a +0 and a -0
  // tie, either may stay: both come out of the lowering below as the same height.)
  const double r = kDiagonal * cell;
  const double r2 = r * r;
  const std::size_t row = std::size_t{grid.nx} + 1;
  const std::uint32_t rows = grid.ny + 1;
  const std::uint32_t bands = std::min<std::uint32_t>(support::thread_count(), rows);
  support::run_parallel(bands, [&](std::size_t band) {
    const auto lo = static_cast<std::uint32_t>(std::uint64_t{rows} * band / bands);
    const auto hi = static_cast<std::uint32_t>(std::uint64_t{rows} * (band + 1) / bands) - 1;
    for (const Point3& s : samples) {
      if (std::isnan(s.z)) continue;
      std::uint32_t i0, i1, j0, j1;
      if (!node_range(s.y, grid.origin_y, r, cell, grid.ny, j0, j1) || j1 < lo || j0 > hi) {
        continue;
      }
      if (!node_range(s.x, grid.origin_x, r, cell, grid.nx, i0, i1)) continue;
      j0 = std::max(j0, lo);
      j1 = std::min(j1, hi);
      for (std::uint32_t j = j0; j <= j1; ++j) {
        const double dy = grid.origin_y + j * cell - s.y;
        for (std::uint32_t i = i0; i <= i1; ++i) {
          const double dx = grid.origin_x + i * cell - s.x;
          if (!(dx * dx + dy * dy <= r2)) continue;
          double& h = grid.heights[i + j * row];
          if (s.z < h) h = s.z;
        }
      }
    }
  });
  spread(grid);
  for (double& h : grid.heights) h -= kLowered;
  return std::optional<HeightGrid>{std::move(grid)};
}

}  // namespace korvane::core
