// The plan outlines of a map's structures, and whether a point lies on one of them: a point
// on a bridge deck counts, a point on the ground under the bridge does not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/map/map.hpp"
#include "core/terrain/plan_bounds.hpp"

namespace korvane::core {

// One structure's outline as the map stores it, its plan ring and its plan box. An empty
// outline gives empty rings and a box that contains nothing.
struct StructureFootprint {
  std::vector<PlanPoint> plan_ring;
  std::vector<Point3> ring;
  PlanBounds bounds;

  friend bool operator==(const StructureFootprint&, const StructureFootprint&) = default;
};

// One footprint per structure, in the map's order.
std::vector<StructureFootprint> structure_footprints(const Map& map);

// Whether some footprint holds the point: its box holds (x, y) (bounds included), its plan
// ring holds it by the even-odd rule, and the ring vertex nearest in plan (the first of
// equally near ones) lies less than 2 m above or below the point.
bool point_on_structure(std::span<const StructureFootprint> footprints, const Point3& point);

// The map's footprints, each entered in the cells its plan box covers, so that a point meets
// only the footprints whose box may hold it: point_on_structure's answer for many points.
class FootprintIndex {
 public:
  explicit FootprintIndex(const Map& map);

  bool holds(const Point3& p) const;

 private:
  std::vector<StructureFootprint> footprints_;
  CellGrid<std::uint32_t> cells_;
};

}  // namespace korvane::core
