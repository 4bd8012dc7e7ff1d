// A grid of item numbers by the plan cells their boxes cover, for the searches of the land
// checks. Built on `CellGrid`: a box or a walk covering more than kMaxGridCells cells is not
// taken cell by cell, so huge boxes cost no more than a scan of the items.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/geometry/spatial_grid.hpp"

namespace korvane::core {

class IndexGrid {
 public:
  // An infinite cell size stands for one cell holding every finite box; it is kept as the
  // largest finite size, which puts every finite box into the cells -1 to 1 on each axis.
  explicit IndexGrid(double cell)
      : grid_(std::isinf(cell) ? std::numeric_limits<double>::max() : cell) {}

  double cell() const { return grid_.cell(); }

  // Adds the item to every cell the box covers; a box with a value that is not finite, or
  // whose minimum lies beyond its maximum, adds nothing.
  void insert_box(std::uint32_t item, double min_x, double min_y, double max_x, double max_y) {
    grid_.insert(item, min_x, min_y, max_x, max_y);
  }

  // The cells a box covers (not-a-number counting as cell 0, beyond the range as its bound).
  CellRange cells(double min_x, double min_y, double max_x, double max_y) const {
    return grid_cell_range(min_x, min_y, max_x, max_y, grid_.cell());
  }

  // Calls visit(item) for the items listed in the cells of `range`; an item may be met once
  // per cell it shares with the range.
  template <class F>
  void visit(const CellRange& range, F&& visit) const {
    grid_.visit(range, std::forward<F>(visit));
  }

 private:
  CellGrid<std::uint32_t> grid_;
};

}  // namespace korvane::core
