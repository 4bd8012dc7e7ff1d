// Uniform grids over the plane: cell (i, j) covers [i·cell, (i+1)·cell) × [j·cell, (j+1)·cell).
//
// `CellGrid` keeps items by the cells their boxes cover; `SpatialGrid` is a grid of plan
// segments answering whether one passes near a point. An entry or a query that would cover
// more than `kMaxGridCells` cells is not walked cell by cell: such an entry is kept in a list
// of its own, and such a query scans the entries directly, with the same answers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/grid_cells.hpp"
#include "core/geometry/index_grid.hpp"
#include "core/geometry/rings.hpp"
#include "support/fault.hpp"

namespace korvane::core {

template <class T>
class CellGrid {
 public:
  // The cell edge length must be positive and finite.
  explicit CellGrid(double cell) : cell_(cell) {
    KORVANE_ASSERT(cell > 0 && std::isfinite(cell), "a grid cell has a positive finite size");
  }

  double cell() const { return cell_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  // Puts the item into every cell the box covers; a box with a value that is not finite is
  // not stored.
  void insert(T item, double min_x, double min_y, double max_x, double max_y) {
    if (!std::isfinite(min_x) || !std::isfinite(min_y) || !std::isfinite(max_x) ||
        !std::isfinite(max_y)) {
      return;
    }
    const CellRange cells = grid_cell_range(min_x, min_y, max_x, max_y, cell_);
    if (cells.empty()) return;
    const auto number = static_cast<std::uint32_t>(entries_.size());
    KORVANE_ASSERT(entries_.size() < std::numeric_limits<std::uint32_t>::max(), "a grid holds fewer than 2^32 entries");
    entries_.push_back({std::move(item), cells});
    if (cells.count() > kMaxGridCells) {
      oversized_.push_back(number);
      return;
    }
    each_cell(cells,
              [&](std::int64_t i, std::int64_t j) { cells_[GridCell{i, j}].push_back(number); });
  }

  // Calls visit(item) for the items whose cells meet `range`. A range of at most
  // kMaxGridCells cells is walked cell by cell (i, then j; each cell's items in insertion
  // order, so an item covering several cells of the range is met once per cell), followed
  // by the oversized items that meet it, once each. A larger range meets every item whose
  // cells meet it once, in insertion order.
  template <class F>
  void visit(const CellRange& range, F&& visit) const {
    if (range.empty() || entries_.empty()) return;
    if (range.count() > kMaxGridCells) {
      for (const Entry& entry : entries_) {
        if (entry.cells.overlaps(range)) visit(entry.item);
      }
      return;
    }
    if (!cells_.empty()) {
      each_listed(cells_, range, [&](std::uint32_t number) { visit(entries_[number].item); });
    }
    for (const std::uint32_t number : oversized_) {
      if (entries_[number].cells.overlaps(range)) visit(entries_[number].item);
    }
  }

 private:
  struct Entry {
    T item;
    CellRange cells;
  };

  double cell_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> oversized_;
  std::unordered_map<GridCell, std::vector<std::uint32_t>, GridCellHash> cells_;
};

struct PlanSegment {
  PlanPoint a;
  PlanPoint b;
};

// The least plan distance to the segments met, and whether it is within the reach asked.
struct GridNearness {
  bool found = false;
  double distance = std::numeric_limits<double>::infinity();
};

// A grid of plan segments answering whether a segment passes within a distance of a point. The
// segments are filed on the first search after an insertion, so it pays to insert them all
// before searching.
class SpatialGrid {
 public:
  // The cell edge length must be positive and finite.
  explicit SpatialGrid(double cell) : grid_(cell) {
    KORVANE_ASSERT(cell > 0 && std::isfinite(cell), "a grid cell has a positive finite size");
  }

  double cell() const { return grid_.cell(); }

  // Stores the segment in every cell its bounding box overlaps; a box that is not finite is
  // skipped.
  void insert_segment(PlanPoint p1, PlanPoint p2);

  // The least distance from p to the segments stored in the cells that the square of
  // half-side `reach` round p overlaps; found when one was met and it is at most `reach`.
  GridNearness nearest_distance(PlanPoint p, double reach) const;

  // Whether some stored segment passes within r of p.
  bool any_within(PlanPoint p, double r) const { return nearest_distance(p, r).found; }

 private:
  std::vector<PlanSegment> segments_;
  IndexGrid grid_;  // numbers into segments_
};

// Plan distance from p to the segment, the parameter clamped to [0, 1].
double segment_distance(PlanPoint p, const PlanSegment& segment);

}  // namespace korvane::core
