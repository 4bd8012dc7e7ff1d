/*
 * Gathers item boxes as ranges of cells and turns them into per-cell lists only when a search
 * needs them. Inserting appends an entry and marks the lists stale; the header's visit then calls
 * file(), which rebuilds them all from the entries. Because that rebuild writes mutable members
 * from a const method, the first search after an insertion must not run alongside another search.
 */
#include "core/geometry/index_grid.hpp"

#include "support/fault.hpp"

namespace korvane::core {

IndexGrid::IndexGrid(double cell)
    : cell_(std::isinf(cell) ? std::numeric_limits<double>::max() : cell) {
  // Tests the stored size, not the argument, so infinity has already become a finite number; zero
  // and NaN fail here.
  KORVANE_ASSERT(cell_ > 0 && std::isfinite(cell_), "a grid cell has a positive finite size");
}

void IndexGrid::insert_box(std::uint32_t item, double min_x, double min_y, double max_x,
                           double max_y) {
  // Checked before the cells are taken, because grid_cell_index would turn NaN into cell 0 and
  // saturate an infinity, listing the item where it does not belong.
  if (!std::isfinite(min_x) || !std::isfinite(min_y) || !std::isfinite(max_x) ||
      !std::isfinite(max_y)) {
    return;
  }
  const CellRange cells = grid_cell_range(min_x, min_y, max_x, max_y, cell_);
  if (cells.empty()) return;
  KORVANE_ASSERT(entries_.size() < std::numeric_limits<std::uint32_t>::max(),
                 "a grid holds fewer than 2^32 entries");
  const auto number = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back({item, cells});
  if (cells.count() > kMaxGridCells) oversized_.push_back(number);
  filed_ = false;
}

// Clears everything first, so it can run again after later insertions. The filed mark is set even
// when no entry gets listed, which spares a grid of oversized entries a new scan on each search.
void IndexGrid::file() const {
  filed_ = true;
  dense_ = false;
  starts_.clear();
  items_.clear();
  sparse_.clear();

  // The cells the filed entries span, and how many (entry, cell) pairs they make.
  CellRange extent;
  double pairs = 0;
  for (const Entry& entry : entries_) {
    const double count = entry.cells.count();
    if (count > kMaxGridCells) continue;
    // No pairs yet means the first listed entry, as insert_box keeps no empty range. Merging it
    // into the default extent would drag in cell 0.
    if (pairs == 0) {
      extent = entry.cells;
    } else {
      extent = {std::min(extent.i0, entry.cells.i0), std::max(extent.i1, entry.cells.i1),
                std::min(extent.j0, entry.cells.j0), std::max(extent.j1, entry.cells.j1)};
    }
    pairs += count;
  }
  if (pairs == 0) return;

  // A flat array when its cells are not many more than the pairs; a hash of cells otherwise.
  const double cells = extent.count();
  constexpr double kMostPairs = std::numeric_limits<std::uint32_t>::max();
  // Two one-cell entries at opposite corners of 60 × 60 cells give 3600 <= 4 * 2 + 4096, so a flat
  // array; at 100 × 100 cells they go to the hash. The bound on pairs keeps the offsets within 32
  // bits.
  if (cells <= 4 * pairs + 4096 && pairs < kMostPairs) {
    dense_ = true;
    extent_ = extent;
    const auto rows = static_cast<std::size_t>(extent.j1 - extent.j0 + 1);
    const auto index = [&](std::int64_t i, std::int64_t j) {
      return static_cast<std::size_t>(i - extent.i0) * rows + static_cast<std::size_t>(j - extent.j0);
    };
    // Counted into starts_[cell + 1], summed so that starts_[cell] is where the cell begins,
    // filled in insertion order moving each start to its end, then shifted back one.
    starts_.assign(static_cast<std::size_t>(cells) + 1, 0);
    for (const Entry& entry : entries_) {
      if (entry.cells.count() > kMaxGridCells) continue;
      each_cell(entry.cells, [&](std::int64_t i, std::int64_t j) { ++starts_[index(i, j) + 1]; });
    }
    // With item A in cell 0 and B in cells 0 and 1, the counts {0, 2, 1} sum to {0, 2, 3}. Filling
    // moves them to {2, 3, 3}, and the shift restores {0, 2, 3}.
    for (std::size_t k = 1; k < starts_.size(); ++k) starts_[k] += starts_[k - 1];
    items_.resize(static_cast<std::size_t>(pairs));
    for (const Entry& entry : entries_) {
      if (entry.cells.count() > kMaxGridCells) continue;
      each_cell(entry.cells,
                [&](std::int64_t i, std::int64_t j) { items_[starts_[index(i, j)]++] = entry.item; });
    }
    // Runs downwards so that each start is read before it is overwritten.
    for (std::size_t k = starts_.size() - 1; k > 0; --k) starts_[k] = starts_[k - 1];
    starts_[0] = 0;
    return;
  }
  for (std::uint32_t number = 0; number < entries_.size(); ++number) {
    const Entry& entry = entries_[number];
    if (entry.cells.count() > kMaxGridCells) continue;
    // Stores entry numbers, not items; visit looks the item up in entries_.
    each_cell(entry.cells,
              [&](std::int64_t i, std::int64_t j) { sparse_[GridCell{i, j}].push_back(number); });
  }
}

}  // namespace korvane::core
