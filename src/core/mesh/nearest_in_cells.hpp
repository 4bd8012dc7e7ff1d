// The nearest item along a run of grid cells: one step of a search that widens ring by ring.
#pragma once

#include <cstdint>
#include <span>

#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"

namespace korvane::core {

// The cells (k, i0) … (k, i1) of a grid of item numbers (indices into `items`, which give
// the items' plan positions) are visited in that order, each cell's items in insertion
// order; an item replaces the current one only when it lies strictly nearer to q. The
// result is the nearest item, the earliest visited among equals, or `start` when none is
// nearer. Items the grid keeps apart for covering too many cells are met after the run's
// cells, and a run of more than kMaxGridCells cells meets its items in insertion order.
std::uint32_t land_fold_cells(const CellGrid<std::uint32_t>& grid, std::int64_t k,
                              std::int64_t i0, std::int64_t i1, std::span<const PlanPoint> items,
                              PlanPoint q, std::uint32_t start);

}  // namespace korvane::core
