/*
 * Tells whether a 3D point lies on a structure's outline at about its height. structure_footprints
 * turns the outlines into plan rings and boxes, and on_footprint tests box, ring and height in
 * turn, so the costlier steps run on fewer points. FootprintIndex enters the boxes in grid cells
 * under their positions in footprints_, and holds puts the same test to the footprints that the
 * point's cell yields.
 */
#include "core/terrain/structure_footprints.hpp"

#include <cmath>

namespace korvane::core {

namespace {

// A vertex this near the point in height belongs to the same level: the deck, not the ground.
constexpr double kSameLevel = 2.0;

bool on_footprint(const StructureFootprint& f, const Point3& p) {
  if (!f.bounds.contains(p.x, p.y)) return false;
  if (!point_in_ring(PlanPoint{p.x, p.y}, std::span<const PlanPoint>(f.plan_ring))) return false;
  const Point3* nearest = nullptr;
  double best = 0;
  for (const Point3& v : f.ring) {
    const double dx = v.x - p.x;
    const double dy = v.y - p.y;
    const double d2 = dx * dx + dy * dy;
    if (!nearest || d2 < best) {
      nearest = &v;
      best = d2;
    }
  }
  // With the nearest vertex at z = 10, a point at z = 11.9 passes and one at 12 does not, since
  // the limit itself is excluded.
  return nearest && std::fabs(nearest->z - p.z) < kSameLevel;
}

}  // namespace

std::vector<StructureFootprint> structure_footprints(const Map& map) {
  std::vector<StructureFootprint> out;
  out.reserve(map.structures.size());
  for (const Structure& structure : map.structures) {
    StructureFootprint f;
    f.ring = structure.outline.ring;
    f.plan_ring.reserve(f.ring.size());
    for (const Point3& p : f.ring) {
      f.plan_ring.push_back({p.x, p.y});
      f.bounds.add(p.x, p.y);
    }
    out.push_back(std::move(f));
  }
  return out;
}

bool point_on_structure(std::span<const StructureFootprint> footprints, const Point3& point) {
  for (const StructureFootprint& f : footprints) {
    if (on_footprint(f, point)) return true;
  }
  return false;
}

namespace {

// Cells of the index that finds the structures whose box may hold a point.
constexpr double kFootprintCell = 50.0;

}  // namespace

FootprintIndex::FootprintIndex(const Map& map)
    : footprints_(structure_footprints(map)), cells_(kFootprintCell) {
  for (std::size_t k = 0; k < footprints_.size(); ++k) {
    const PlanBounds& b = footprints_[k].bounds;
    cells_.insert(static_cast<std::uint32_t>(k), b.min_x, b.min_y, b.max_x, b.max_y);
  }
}

bool FootprintIndex::holds(const Point3& p) const {
  if (cells_.empty()) return false;
  bool on = false;
  cells_.visit(grid_cell_range(p.x, p.y, p.x, p.y, kFootprintCell), [&](std::uint32_t k) {
    // The visitor returns nothing and so cannot end the visit; once one footprint holds the point,
    // the rest are passed over untested.
    if (!on) on = point_on_structure(std::span(&footprints_[k], 1), p);
  });
  return on;
}

}  // namespace korvane::core
