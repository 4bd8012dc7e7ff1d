/*
 * Builds a uniform grid over a triangulated surface and uses it to find the triangle under a point
 * and the height there. terrain_grid picks a cell size from the surface's extent and triangle
 * count, coarsens it while the cell lists would grow too long, then packs the lists into one
 * array. tin_locate turns a point into a cell and tests that cell's triangles by barycentric
 * weights, which tin_height_at uses to mix the node heights. The grid keeps a pointer to the
 * surface, and a null pointer marks a grid that finds nothing.
 */
#include "core/terrain/terrain_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/count.hpp"
#include "support/fault.hpp"

namespace korvane::core {

namespace {

constexpr std::uint64_t kMaxCells = 4096;
// Least extent along an axis, so that nodes sharing one x or one y still give a cell size above
// zero.
constexpr double kMinExtent = 1e-6;
constexpr double kMinCell = 0.001;
// Entries allowed per triangle and cell before the cells are made coarser.
constexpr std::uint64_t kEntriesPerItem = 16;

struct Box {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();
  bool any_x = false;
  bool any_y = false;

  // The axes are tracked apart: a node whose x is NaN still widens the y range.
  void add(const Point3& p) {
    if (!std::isnan(p.x)) {
      min_x = std::min(min_x, p.x);
      max_x = std::max(max_x, p.x);
      any_x = true;
    }
    if (!std::isnan(p.y)) {
      min_y = std::min(min_y, p.y);
      max_y = std::max(max_y, p.y);
      any_y = true;
    }
  }
};

std::uint64_t clamp_count(double value) {
  return std::clamp<std::uint64_t>(to_count(value), 1, kMaxCells);
}

// The inclusive cell range a box covers along one axis; none when it is empty.
struct Range {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  bool any = false;
};

// With origin 0, cell 10 and count 4, a box from 12 to 35 covers cells 1 to 3. A box ending at 40,
// the far edge of the grid, gives index 4, which is pulled back to 3.
Range cover(double lo, double hi, double origin, double cell, std::uint64_t count) {
  const std::uint64_t c0 = to_count(std::floor((lo - origin) / cell));
  const std::uint64_t c1 = to_count(std::floor((hi - origin) / cell));
  Range r;
  r.first = std::min(c0, count - 1);
  r.last = std::min(c1, count - 1);
  r.any = c1 >= r.first;
  return r;
}

struct Covered {
  Range cols;
  Range rows;
};

Covered covered(const TerrainGrid& grid, const Tin& tin, const TinTriangle& triangle) {
  Box box;
  for (const std::uint32_t node : triangle) box.add(tin.nodes[node]);
  Covered c;
  if (!box.any_x || !box.any_y) return c;
  c.cols = cover(box.min_x, box.max_x, grid.origin_x, grid.cell, grid.cols);
  c.rows = cover(box.min_y, box.max_y, grid.origin_y, grid.cell, grid.rows);
  return c;
}

// Stops at the largest value; a wrapped total would look small and end the coarsening too early.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}

bool stopped(support::Cancellation* cancellation) {
  return cancellation && cancellation->stop_requested();
}

// Each triangle's cells on the grid as it stands and their total count (0 once stopped).
std::uint64_t entry_count(const TerrainGrid& grid, const Tin& tin, std::vector<Covered>& cells,
                          support::Cancellation* cancellation) {
  cells.resize(tin.triangles.size());
  std::uint64_t total = 0;
  for (std::size_t t = 0; t < tin.triangles.size(); ++t) {
    if (stopped(cancellation)) return 0;
    const Covered c = covered(grid, tin, tin.triangles[t]);
    cells[t] = c;
    if (!c.cols.any || !c.rows.any) continue;
    // At most 4096 × 4096 = 16,777,216 for one triangle, so the product itself cannot overflow.
    total = saturating_add(total, (c.cols.last - c.cols.first + 1) * (c.rows.last - c.rows.first + 1));
  }
  return total;
}

}  // namespace

std::span<const std::uint32_t> TerrainGrid::cell_triangles(std::uint64_t col,
                                                           std::uint64_t row) const {
  // Cells are numbered row by row, as in terrain_grid's each_cell. starts has one value more than
  // there are cells, so k + 1 exists for the last cell too.
  const std::uint64_t k = row * cols + col;
  return std::span<const std::uint32_t>(entries).subspan(starts[k], starts[k + 1] - starts[k]);
}

TerrainGrid terrain_grid(const Tin& tin, support::Cancellation* cancellation) {
  for (const TinTriangle& triangle : tin.triangles) {
    for (const std::uint32_t node : triangle) {
      KORVANE_ASSERT(node < tin.nodes.size(), "every triangle names nodes of its surface");
    }
  }
  Box box;
  for (const Point3& p : tin.nodes) box.add(p);
  TerrainGrid grid;
  grid.tin = &tin;
  grid.origin_x = box.any_x ? box.min_x : 0;
  grid.origin_y = box.any_y ? box.min_y : 0;
  const auto extent = [](bool any, double lo, double hi) {
    const double e = any ? hi - lo : 0;
    return e >= kMinExtent ? e : kMinExtent;
  };
  const double ex = extent(box.any_x, box.min_x, box.max_x);
  const double ey = extent(box.any_y, box.min_y, box.max_y);
  const double n = tin.triangles.empty() ? 1.0 : static_cast<double>(tin.triangles.size());
  // Side of a square holding about one triangle: an extent of 100 by 50 with 200 triangles gives
  // √(5000 / 200) = 5, hence 20 columns and 10 rows.
  const double f = std::max(std::sqrt(ex * ey / n), kMinCell);
  grid.cols = clamp_count(std::ceil(ex / f));
  grid.rows = clamp_count(std::ceil(ey / f));
  const auto size_cells = [&] {
    // The larger quotient is taken so that square cells span both axes: 90 by 40 in 3 columns and
    // 2 rows gives 30 and 20, so cells of 30.
    const double by_rows = ey / static_cast<double>(grid.rows);
    const double by_cols = ex / static_cast<double>(grid.cols);
    grid.cell = std::isnan(by_rows) ? by_cols : std::max(by_cols, by_rows);
  };
  size_cells();

  // Slivers whose boxes span many cells would list each triangle many times over: coarsen
  // until the entries stay within a fixed multiple of triangles and cells. The cells of the
  // final sizing are kept for counting and filling.
  std::vector<Covered> covers;
  for (;;) {
    const std::uint64_t items = tin.triangles.size() + grid.cols * grid.rows;
    // 1000 triangles on 1000 cells may have up to 32,000 entries. A stopped count returns 0, which
    // passes this test and leaves the loop. Halving rounds up (5, 3, 2, 1), so the loop ends at a
    // single cell at the latest.
    if (entry_count(grid, tin, covers, cancellation) <= kEntriesPerItem * items ||
        (grid.cols == 1 && grid.rows == 1)) {
      break;
    }
    grid.cols = (grid.cols + 1) / 2;
    grid.rows = (grid.rows + 1) / 2;
    size_cells();
  }

  // A stopped count leaves covers partly filled, so it must not reach the filling below. The
  // default grid has a null tin, which tin_locate turns away.
  if (cancellation && cancellation->stop_requested_now()) return TerrainGrid{};
  const std::uint64_t cells = grid.cols * grid.rows;
  // Counts are kept one place to the right so that the running sum yields the starts: cells with
  // 2, 0 and 3 triangles give 0, 2, 0, 3 and then 0, 2, 2, 5.
  std::vector<std::uint64_t> counts(cells + 1, 0);
  const auto each_cell = [&](const Covered& c, auto&& visit) {
    if (!c.cols.any || !c.rows.any) return;
    for (std::uint64_t row = c.rows.first; row <= c.rows.last; ++row) {
      for (std::uint64_t col = c.cols.first; col <= c.cols.last; ++col) visit(row * grid.cols + col);
    }
  };
  for (const Covered& c : covers) {
    each_cell(c, [&](std::uint64_t k) { ++counts[k + 1]; });
  }
  for (std::uint64_t k = 0; k < cells; ++k) counts[k + 1] += counts[k];
  grid.entries.resize(counts[cells]);
  // Copied before the filling, which moves each counts[k] on as the next free place in cell k.
  grid.starts = counts;
  // Going through the triangles in order is what keeps each cell's list ascending, and so makes
  // tin_locate prefer the lowest number where triangles overlap.
  for (std::uint32_t t = 0; t < tin.triangles.size(); ++t) {
    each_cell(covers[t], [&](std::uint64_t k) { grid.entries[counts[k]++] = t; });
  }
  return grid;
}

std::optional<TinHit> tin_locate(const TerrainGrid& grid, double x, double y) {
  if (!grid.tin) return std::nullopt;
  const double u = std::floor((x - grid.origin_x) / grid.cell);
  const double v = std::floor((y - grid.origin_y) / grid.cell);
  // Compared as numbers, so far-off and not-a-number points never reach a cell.
  if (!(u >= -1 && v >= -1 && u <= static_cast<double>(grid.cols) &&
        v <= static_cast<double>(grid.rows))) {
    return std::nullopt;
  }
  // A point on the far edge falls at index cols and is tried in the last column.
  const std::uint64_t col = std::min(grid.cols - 1, to_count(u));
  const std::uint64_t row = std::min(grid.rows - 1, to_count(v));
  // Without this margin a point on a shared edge could be rounded out of both neighbours.
  const double slack = -1e-9 * std::max(grid.cell, 1.0);
  const Tin& tin = *grid.tin;
  for (const std::uint32_t k : grid.cell_triangles(col, row)) {
    const Point3& p0 = tin.nodes[tin.triangles[k][0]];
    const Point3& p1 = tin.nodes[tin.triangles[k][1]];
    const Point3& p2 = tin.nodes[tin.triangles[k][2]];
    // Twice the signed plan area; dividing by it makes the weights independent of the winding. For
    // (0,0), (4,0), (0,4) and the point (1,1), d is 16 and the weights are 0.5, 0.25 and 0.25. A
    // triangle with d = 0 gives infinite or NaN weights, which fail the test below.
    const double d = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    const double w0 = ((p1.x - x) * (p2.y - y) - (p1.y - y) * (p2.x - x)) / d;
    const double w1 = ((x - p0.x) * (p2.y - p0.y) - (y - p0.y) * (p2.x - p0.x)) / d;
    const double w2 = 1 - w0 - w1;
    if (w0 >= slack && w1 >= slack && w2 >= slack) return TinHit{k, w0, w1, w2};
  }
  return std::nullopt;
}

std::optional<double> tin_height_at(const TerrainGrid& grid, double x, double y) {
  const auto hit = tin_locate(grid, x, y);
  if (!hit) return std::nullopt;
  const Tin& tin = *grid.tin;
  const TinTriangle& t = tin.triangles[hit->triangle];
  // Weights 0.5, 0.25 and 0.25 on heights 10, 20 and 30 give 17.5.
  return (tin.nodes[t[0]].z * hit->w0 + tin.nodes[t[1]].z * hit->w1) + tin.nodes[t[2]].z * hit->w2;
}

}  // namespace korvane::core
