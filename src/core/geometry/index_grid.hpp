// A grid of item numbers by the plan cells their boxes cover, for searches that come once the
// boxes are in. Boxes are gathered first and filed on the first search: when the cells they
// span are few next to the entries, into one flat array of cell lists (counted, then filled);
// otherwise by a hash of the cells. Either way a box or a walk covering more than
// kMaxGridCells cells is not taken cell by cell, so huge boxes cost no more than a scan of
// the items, and searches meet the items in the same order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/grid_cells.hpp"

namespace korvane::core {

class IndexGrid {
 public:
  // An infinite cell size stands for one cell holding every finite box; it is kept as the
  // largest finite size, which puts every finite box into the cells -1 to 1 on each axis.
  explicit IndexGrid(double cell);

  double cell() const { return cell_; }

  // Adds the item to every cell the box covers; a box with a value that is not finite, or
  // whose minimum lies beyond its maximum, adds nothing.
  void insert_box(std::uint32_t item, double min_x, double min_y, double max_x, double max_y);

  // The cells a box covers (not-a-number counting as cell 0, beyond the range as its bound).
  CellRange cells(double min_x, double min_y, double max_x, double max_y) const {
    return grid_cell_range(min_x, min_y, max_x, max_y, cell_);
  }

  // Calls visit(item) for the items listed in the cells of `range`. A range of at most
  // kMaxGridCells cells is walked cell by cell (i, then j; each cell's items in insertion
  // order, so an item may be met once per cell it shares with the range), followed by the
  // oversized items that meet it, once each; a larger range meets every item whose cells
  // meet it once, in insertion order.
  template <class F>
  void visit(const CellRange& range, F&& visit) const {
    if (range.empty() || entries_.empty()) return;
    if (!filed_) file();
    if (range.count() > kMaxGridCells) {
      for (const Entry& entry : entries_) {
        if (entry.cells.overlaps(range)) visit(entry.item);
      }
      return;
    }
    if (dense_) {
      visit_dense(range, visit);
    } else if (!sparse_.empty()) {
      each_listed(sparse_, range, [&](std::uint32_t number) { visit(entries_[number].item); });
    }
    for (const std::uint32_t number : oversized_) {
      if (entries_[number].cells.overlaps(range)) visit(entries_[number].item);
    }
  }

 private:
  struct Entry {
    std::uint32_t item;
    CellRange cells;
  };

  // Files the entries of at most kMaxGridCells cells by cell.
  void file() const;

  template <class F>
  void visit_dense(const CellRange& range, F& visit) const {
    if (!range.overlaps(extent_)) return;
    const std::int64_t i0 = std::max(range.i0, extent_.i0);
    const std::int64_t i1 = std::min(range.i1, extent_.i1);
    const std::int64_t j0 = std::max(range.j0, extent_.j0);
    const std::int64_t j1 = std::min(range.j1, extent_.j1);
    const auto rows = static_cast<std::size_t>(extent_.j1 - extent_.j0 + 1);
    for (std::int64_t i = i0;; ++i) {
      const std::size_t row = static_cast<std::size_t>(i - extent_.i0) * rows;
      const std::uint32_t begin = starts_[row + static_cast<std::size_t>(j0 - extent_.j0)];
      const std::uint32_t end = starts_[row + static_cast<std::size_t>(j1 - extent_.j0) + 1];
      for (std::uint32_t k = begin; k < end; ++k) visit(items_[k]);
      if (i == i1) break;
    }
  }

  double cell_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> oversized_;
  // Filed on the first search.
  mutable bool filed_ = false;
  mutable bool dense_ = false;
  mutable CellRange extent_;                // dense: the cells of every filed entry
  mutable std::vector<std::uint32_t> starts_;  // dense: cell (i, j)'s items from here, j fastest
  mutable std::vector<std::uint32_t> items_;   // dense: the items, cell after cell
  mutable std::unordered_map<GridCell, std::vector<std::uint32_t>, GridCellHash> sparse_;
};

}  // namespace korvane::core
