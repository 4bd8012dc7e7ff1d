// Points of a uniform plane grid, each item in the one cell holding its point, found by a flat
// table of cells instead of a map of lists: the terrain's vertex index, asked millions of times.
// Its walks meet what core::CellGrid's meet for points, in the same order: a range of at most
// kMaxGridCells cells cell by cell (i, then j; each cell's items in insertion order), a larger
// one every item whose cell lies in it, in insertion order.
//
//   PointGrid<int> grid(1.0);
//   grid.insert(7, 0.5, 0.5);
//   grid.visit({-1, 1, -1, 1}, [](int item) { ... });   // meets 7
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/geometry/grid_cells.hpp"
#include "support/fault.hpp"

namespace korvane::carla {

template <class T>
class PointGrid {
 public:
  // The cell edge length must be positive and finite.
  explicit PointGrid(double cell) : cell_(cell) {
    KORVANE_ASSERT(cell > 0 && cell <= std::numeric_limits<double>::max(),
                   "a grid cell has a positive finite size");
  }

  double cell() const { return cell_; }
  std::size_t size() const { return items_.size(); }

  // Puts the item into the cell holding (x, y); a point with a value that is not finite is not
  // stored.
  void insert(T item, double x, double y) {
    if (!finite(x) || !finite(y)) return;
    KORVANE_ASSERT(items_.size() < kNone, "a grid holds fewer than 2^32 - 1 items");
    const std::int64_t i = core::grid_cell_index(x, cell_);
    const std::int64_t j = core::grid_cell_index(y, cell_);
    const auto number = static_cast<std::uint32_t>(items_.size());
    items_.push_back({std::move(item), i, j, kNone});
    if (2 * (used_ + 1) > slots_.size()) grow();
    Slot& slot = slots_[find(i, j)];
    if (slot.first == kNone) {
      slot = {i, j, number, number};
      ++used_;
    } else {
      items_[slot.last].next = number;
      slot.last = number;
    }
  }

  template <class F>
  void visit(const core::CellRange& range, F&& visit) const {
    if (range.empty() || items_.empty()) return;
    if (range.count() > core::kMaxGridCells) {
      for (const Item& item : items_) {
        if (item.i >= range.i0 && item.i <= range.i1 && item.j >= range.j0 && item.j <= range.j1) {
          visit(item.value);
        }
      }
      return;
    }
    for (std::int64_t i = range.i0;; ++i) {
      for (std::int64_t j = range.j0;; ++j) {
        const Slot& slot = slots_[find(i, j)];
        for (std::uint32_t k = slot.first; k != kNone; k = items_[k].next) visit(items_[k].value);
        if (j == range.j1) break;
      }
      if (i == range.i1) break;
    }
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  struct Item {
    T value;
    std::int64_t i;
    std::int64_t j;
    std::uint32_t next;  // the next item of its cell, or kNone
  };
  struct Slot {
    std::int64_t i = 0;
    std::int64_t j = 0;
    std::uint32_t first = kNone;  // kNone: no cell here
    std::uint32_t last = kNone;
  };

  static bool finite(double v) {
    return v >= -std::numeric_limits<double>::max() && v <= std::numeric_limits<double>::max();
  }

  static std::size_t hash(std::int64_t i, std::int64_t j) {
    std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
  }

  // The slot of cell (i, j), or the empty slot where it would go. The table is never full.
  std::size_t find(std::int64_t i, std::int64_t j) const {
    if (slots_.empty()) return 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash(i, j) & mask;; s = (s + 1) & mask) {
      const Slot& slot = slots_[s];
      if (slot.first == kNone || (slot.i == i && slot.j == j)) return s;
    }
  }

  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 64 : 2 * slots_.size()));
    for (const Slot& slot : old) {
      if (slot.first != kNone) slots_[find(slot.i, slot.j)] = slot;
    }
  }

  double cell_;
  std::vector<Item> items_;
  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::size_t used_ = 0;
};

}  // namespace korvane::carla
