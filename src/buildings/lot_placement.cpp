/*
 * Filters lots by road, then by keep-outs, then by regions, keeping the input order. The road test
 * is a set lookup and comes first, so the ring tests run just for lots on wanted roads. Keep-outs
 * are indexed once per call in a grid that narrows down the exact intersection tests.
 */
#include "buildings/lot_placement.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_set>
#include <utility>

#include "buildings/plane_grid.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"

namespace korvane::buildings {

namespace {

// The keep-outs by their boxes: a lot is tested exactly only against the rings whose box
// meets its own. A ring without a finite box is tested against every lot.
class KeepOuts {
 public:
  // Holds the rings by reference and stores their indexes in the grid, so the vector must outlive
  // this object unchanged.
  explicit KeepOuts(const std::vector<PlanRing>& rings) : rings_(rings), grid_(kPlaneGridCell) {
    for (std::uint32_t k = 0; k < rings.size(); ++k) {
      const PlanBox box = plan_box(rings[k]);
      if (box.finite()) {
        grid_.insert(k, box.min_x, box.min_y, box.max_x, box.max_y);
      } else {
        unboxed_.push_back(k);
      }
    }
  }

  bool meet(std::span<const core::PlanPoint> rectangle) const {
    const PlanBox box = plan_box(rectangle);
    // The buffer is reused between calls to save allocations. That makes this const method unfit
    // for concurrent calls on one object.
    candidates_ = unboxed_;
    if (box.finite()) {
      grid_.visit(core::grid_cell_range(box.min_x, box.min_y, box.max_x, box.max_y, grid_.cell()),
                  [&](std::uint32_t k) { candidates_.push_back(k); });
    }
    // A ring that spans several grid cells can turn up repeatedly; this leaves one exact test per
    // ring.
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    return std::any_of(candidates_.begin(), candidates_.end(), [&](std::uint32_t k) {
      return core::rings_intersect(rectangle, std::span<const core::PlanPoint>(rings_[k]));
    });
  }

 private:
  const std::vector<PlanRing>& rings_;
  core::CellGrid<std::uint32_t> grid_;
  std::vector<std::uint32_t> unboxed_;
  mutable std::vector<std::uint32_t> candidates_;
};

bool held_by(const PlanRing& region, std::span<const core::PlanPoint> corners) {
  // Tests the corners alone, not the edges between them.
  return std::all_of(corners.begin(), corners.end(), [&](const core::PlanPoint& corner) {
    return core::point_in_ring(corner, std::span<const core::PlanPoint>(region));
  });
}

}  // namespace

// With origin (0, 0), u (1, 0), v (0, -1), width 10 and depth 20 the corners are (0, 0), (10, 0),
// (10, -20), (0, -20).
std::array<core::PlanPoint, 4> lot_rectangle(const BuildingLot& lot) {
  const core::PlanPoint o{lot.origin.x, lot.origin.y};
  const core::PlanPoint along{lot.width * lot.u.x, lot.width * lot.u.y};
  const core::PlanPoint away{lot.depth * lot.v.x, lot.depth * lot.v.y};
  return {o,
          {o.x + along.x, o.y + along.y},
          {o.x + along.x + away.x, o.y + along.y + away.y},
          {o.x + away.x, o.y + away.y}};
}

std::vector<BuildingLot> place_lots(std::vector<BuildingLot> lots, const LotPlacement& placement) {
  std::unordered_set<core::RoadId> roads;
  // An absent list means no road filter, whereas a present but empty list drops every lot.
  if (placement.roads) roads.insert(placement.roads->begin(), placement.roads->end());
  const KeepOuts keep_outs(placement.keep_outs);
  std::vector<BuildingLot> kept;
  for (BuildingLot& lot : lots) {
    if (placement.roads && !roads.contains(lot.road)) continue;
    const auto rectangle = lot_rectangle(lot);
    if (keep_outs.meet(rectangle)) continue;
    // A single region must hold the whole set of corners; two regions that hold two each do not
    // count together.
    if (!placement.regions.empty() &&
        std::none_of(placement.regions.begin(), placement.regions.end(),
                     [&](const PlanRing& region) { return held_by(region, rectangle); })) {
      continue;
    }
    kept.push_back(std::move(lot));
  }
  return kept;
}

}  // namespace korvane::buildings
