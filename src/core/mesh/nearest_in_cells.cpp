/*
 * Scans one run of grid cells and carries the best item so far through it, so a caller can chain
 * runs by passing each result as the next `start`.
 */
#include "core/mesh/nearest_in_cells.hpp"

#include "support/fault.hpp"

namespace korvane::core {

namespace {

// Squared distance orders items as distance does, without a root.
double distance2(PlanPoint a, PlanPoint b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

std::uint32_t land_fold_cells(const CellGrid<std::uint32_t>& grid, std::int64_t k,
                              std::int64_t i0, std::int64_t i1, std::span<const PlanPoint> items,
                              PlanPoint q, std::uint32_t start) {
  KORVANE_ASSERT(start < items.size(), "the starting item is one of the items");
  std::uint32_t best = start;
  double best_d2 = distance2(items[start], q);
  grid.visit(CellRange{k, k, i0, i1}, [&](std::uint32_t item) {
    KORVANE_ASSERT(item < items.size(), "a grid item is one of the items");
    const double d2 = distance2(items[item], q);
    // Strict, so at squared distance 25 against 25 the earlier item stays.
    if (d2 < best_d2) {
      best = item;
      best_d2 = d2;
    }
  });
  return best;
}

}  // namespace korvane::core
