/*
 * Keeps plan rings in a cell grid and tests a new ring against those nearby. A query narrows in
 * three steps: the cells under the ring's box, then the boxes themselves, then separating axes on
 * the edges. The cells hold only positions in items_, so the two containers must grow together and
 * stored rings must keep their places.
 */
#include "buildings/plane_grid.hpp"

#include <cmath>
#include <limits>

#include "support/fault.hpp"

namespace korvane::buildings {

namespace {

// Projections are scaled by the edge's length, so the distance this stands for shrinks as edges
// grow: on a 10 m edge it is 1e-10 m.
constexpr double kSlack = 1e-9;

struct Interval {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
};

// ex·p.y − ey·p.x over the ring: the extent along the edge's (unnormalised) normal.
Interval project(std::span<const core::PlanPoint> ring, double ex, double ey) {
  Interval out;
  for (const core::PlanPoint& p : ring) {
    const double d = ex * p.y - ey * p.x;
    out.min = std::fmin(out.min, d);
    out.max = std::fmax(out.max, d);
  }
  return out;
}

// Whether some edge of `edges` separates the two rings.
bool separated_by_edge_of(std::span<const core::PlanPoint> edges,
                          std::span<const core::PlanPoint> a,
                          std::span<const core::PlanPoint> b) {
  const std::size_t n = edges.size();
  for (std::size_t i = 0; i < n; ++i) {
    const core::PlanPoint& p = edges[i];
    const core::PlanPoint& q = edges[(i + 1) % n];
    const double ex = q.x - p.x;
    const double ey = q.y - p.y;
    // A repeated point gives an edge without direction. Both rings would project to [0, 0] on it
    // and be taken for separated.
    if (ex == 0 && ey == 0) continue;
    const Interval ia = project(a, ex, ey);
    const Interval ib = project(b, ex, ey);
    if (ia.max <= ib.min + kSlack || ib.max <= ia.min + kSlack) return true;
  }
  return false;
}

}  // namespace

bool polygons_overlap(std::span<const core::PlanPoint> a, std::span<const core::PlanPoint> b) {
  if (a.size() < 3 || b.size() < 3) return false;
  return !separated_by_edge_of(a, a, b) && !separated_by_edge_of(b, a, b);
}

void PlaneGrid::insert(PlanRing ring) {
  if (ring.size() < 3) return;
  const PlanBox box = plan_box(ring);
  // The position is stored as 32 bits, and the cast below must not wrap onto an earlier ring.
  KORVANE_ASSERT(items_.size() < std::numeric_limits<std::uint32_t>::max(),
                 "a plane grid holds fewer than 2^32 rings");
  // The cell grid leaves a box that is not finite out of every cell.
  cells_.insert(static_cast<std::uint32_t>(items_.size()), box.min_x, box.min_y, box.max_x,
                box.max_y);
  // Pushed after the cells are filled, because items_.size() before the push is this ring's
  // position.
  items_.push_back(Item{box, std::move(ring)});
}

bool PlaneGrid::overlaps(std::span<const core::PlanPoint> ring) const {
  const PlanBox box = plan_box(ring);
  const core::CellRange range =
      core::grid_cell_range(box.min_x, box.min_y, box.max_x, box.max_y, cells_.cell());
  bool found = false;
  cells_.visit(range, [&](std::uint32_t position) {
    // Once one overlap is known, the remaining visits return without testing.
    if (found) return;
    const Item& item = items_[position];
    // Sharing a cell does not mean the boxes meet, so the cheap box test goes before the edge
    // projections.
    found = item.box.meets(box) && polygons_overlap(ring, item.ring);
  });
  return found;
}

}  // namespace korvane::buildings
