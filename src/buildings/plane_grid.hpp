// A grid of rings in plan that answers whether a new ring overlaps any of them, and the
// exact overlap test it uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "buildings/plan_ring.hpp"
#include "core/geometry/spatial_grid.hpp"

namespace korvane::buildings {

// The cell size of the generator's grids, metres.
inline constexpr double kPlaneGridCell = 25.0;

// Separating axes on the normals of both rings' edges, with 1e-9 of slack on the
// projections: rings that only touch do not overlap. Exact for convex rings; a concave ring
// counts as its hull. Rings of fewer than 3 points overlap nothing.
bool polygons_overlap(std::span<const core::PlanPoint> a, std::span<const core::PlanPoint> b);

class PlaneGrid {
 public:
  explicit PlaneGrid(double cell = kPlaneGridCell) : cells_(cell) {}

  // Keeps a ring of 3 points or more; a ring whose box is not finite is kept but no query
  // finds it.
  void insert(PlanRing ring);

  // Whether the ring overlaps a kept ring whose box meets its own (inclusive).
  bool overlaps(std::span<const core::PlanPoint> ring) const;

  std::size_t size() const { return items_.size(); }
  double cell() const { return cells_.cell(); }

 private:
  struct Item {
    PlanBox box;
    PlanRing ring;
  };

  std::vector<Item> items_;
  // Positions in items_; boxes over a great many cells are kept aside by the grid itself.
  core::CellGrid<std::uint32_t> cells_;
};

}  // namespace korvane::buildings
