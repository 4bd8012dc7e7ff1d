// Cells of uniform plane grids: cell (i, j) covers [i·cell, (i+1)·cell) × [j·cell, (j+1)·cell).
// An entry or a walk covering more than `kMaxGridCells` cells is not taken cell by cell.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane::core {

inline constexpr double kMaxGridCells = 65536;

// A cell index of a coordinate: floor(v / cell) as a signed 64-bit number, saturating,
// NaN giving 0.
std::int64_t grid_cell_index(double v, double cell);

// The cells from (i0, j0) to (i1, j1), both included.
struct CellRange {
  std::int64_t i0 = 0;
  std::int64_t i1 = -1;
  std::int64_t j0 = 0;
  std::int64_t j1 = -1;

  bool empty() const { return i0 > i1 || j0 > j1; }
  // How many cells the range holds (as a float: a range can hold more than 2^64).
  double count() const {
    if (empty()) return 0;
    return (static_cast<double>(i1) - static_cast<double>(i0) + 1) *
           (static_cast<double>(j1) - static_cast<double>(j0) + 1);
  }
  bool overlaps(const CellRange& o) const {
    return !empty() && !o.empty() && i0 <= o.i1 && o.i0 <= i1 && j0 <= o.j1 && o.j0 <= j1;
  }
};

// The cells a box covers, from the cell of its minimum corner to that of its maximum corner.
CellRange grid_cell_range(double min_x, double min_y, double max_x, double max_y, double cell);

struct GridCell {
  std::int64_t i = 0;
  std::int64_t j = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct GridCellHash {
  std::size_t operator()(const GridCell& c) const noexcept {
    const auto i = static_cast<std::uint64_t>(c.i);
    const auto j = static_cast<std::uint64_t>(c.j);
    return static_cast<std::size_t>(i * 0x9E3779B97F4A7C15ull ^ (j + 0x632BE59BD9B4E019ull));
  }
};

// Calls f(i, j) for every cell of a range that is not empty, i then j (the walk stops at the
// last cell, so a range reaching the largest index does not overflow).
template <class F>
void each_cell(const CellRange& cells, F&& f) {
  for (std::int64_t i = cells.i0;; ++i) {
    for (std::int64_t j = cells.j0;; ++j) {
      f(i, j);
      if (j == cells.j1) break;
    }
    if (i == cells.i1) break;
  }
}

// Calls f(number) for every number the cell lists (a map of GridCell to numbers) hold in
// the cells of a range that is not empty: cell by cell as each_cell walks them, each
// cell's numbers in their order.
template <class Lists, class F>
void each_listed(const Lists& lists, const CellRange& cells, F&& f) {
  each_cell(cells, [&](std::int64_t i, std::int64_t j) {
    const auto found = lists.find(GridCell{i, j});
    if (found == lists.end()) return;
    for (const std::uint32_t number : found->second) f(number);
  });
}

}  // namespace korvane::core
