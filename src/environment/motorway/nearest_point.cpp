#include "environment/motorway/nearest_point.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/fault.hpp"

namespace korvane::environment {

namespace {

constexpr double kCell = 25.0;  // m
// Queries farther out than this scan: their cell numbers could overflow a ring's bounds.
constexpr double kFarthestQuery = 1e12;

struct Best {
  std::size_t position = 0;
  double distance = std::numeric_limits<double>::infinity();
  bool found = false;

  void offer(std::size_t k, double d) {
    if (std::isnan(d)) return;
    if (!found || d < distance || (d == distance && k < position)) {
      position = k;
      distance = d;
      found = true;
    }
  }
};

double distance_to(const core::Point3& p, double x, double y) {
  return std::hypot(p.x - x, p.y - y);
}

}  // namespace

NearestPointIndex::NearestPointIndex(std::span<const core::Point3> points)
    : points_(points), grid_(kCell) {
  KORVANE_ASSERT(points.size() < std::numeric_limits<std::uint32_t>::max(),
                 "points are counted in 32 bits");
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const core::Point3& p = points[k];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    grid_.insert(static_cast<std::uint32_t>(k), p.x, p.y, p.x, p.y);
    x0 = any ? std::min(x0, p.x) : p.x;
    y0 = any ? std::min(y0, p.y) : p.y;
    x1 = any ? std::max(x1, p.x) : p.x;
    y1 = any ? std::max(y1, p.y) : p.y;
    any = true;
  }
  if (any) extent_ = core::grid_cell_range(x0, y0, x1, y1, kCell);
}

std::size_t NearestPointIndex::scan(double x, double y) const {
  Best best;
  for (std::size_t k = 0; k < points_.size(); ++k) best.offer(k, distance_to(points_[k], x, y));
  return best.position;
}

std::size_t NearestPointIndex::nearest(double x, double y) const {
  KORVANE_ASSERT(!points_.empty(), "a nearest point is sought among some points");
  // Rings are walked only over a grid of sane size; anything else scans.
  if (extent_.empty() || !(std::fabs(x) <= kFarthestQuery) ||
      !(std::fabs(y) <= kFarthestQuery) || extent_.count() > core::kMaxGridCells) {
    return scan(x, y);
  }
  const std::int64_t ci = core::grid_cell_index(x, kCell);
  const std::int64_t cj = core::grid_cell_index(y, kCell);
  // The query's cell may lie outside the extent: rings nearer than the extent hold nothing.
  const std::int64_t gap = std::max({extent_.i0 - ci, ci - extent_.i1, extent_.j0 - cj,
                                     cj - extent_.j1, std::int64_t{0}});
  Best best;
  const auto visit_cells = [&](std::int64_t i0, std::int64_t i1, std::int64_t j0,
                               std::int64_t j1) {
    const core::CellRange range{std::max(i0, extent_.i0), std::min(i1, extent_.i1),
                                std::max(j0, extent_.j0), std::min(j1, extent_.j1)};
    grid_.visit(range, [&](std::uint32_t k) { best.offer(k, distance_to(points_[k], x, y)); });
  };
  for (std::int64_t r = gap;; ++r) {
    if (r == 0) {
      visit_cells(ci, ci, cj, cj);
    } else {
      visit_cells(ci - r, ci + r, cj - r, cj - r);
      visit_cells(ci - r, ci + r, cj + r, cj + r);
      visit_cells(ci - r, ci - r, cj - r + 1, cj + r - 1);
      visit_cells(ci + r, ci + r, cj - r + 1, cj + r - 1);
    }
    // Every point beyond ring r lies at least r cells away; half a cell spares the doubt
    // of a point whose cell number rounded up.
    if (best.found && best.distance < (static_cast<double>(r) - 0.5) * kCell) break;
    const bool covers = ci - r <= extent_.i0 && ci + r >= extent_.i1 && cj - r <= extent_.j0 &&
                        cj + r >= extent_.j1;
    if (covers) break;
  }
  return best.found ? best.position : 0;
}

}  // namespace korvane::environment
