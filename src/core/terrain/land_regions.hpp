// Plan regions (rings with their boxes) and the test whether one of them holds a point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/index_grid.hpp"
#include "core/geometry/ring_index.hpp"
#include "core/geometry/rings.hpp"
#include "core/terrain/plan_bounds.hpp"

namespace korvane::core {

// A ring borrowed from the caller's list, which must outlive the region, its plan box, and the
// ring prepared for the even-odd test.
struct LandRegion {
  PlanBounds bounds;
  std::span<const PlanPoint> ring;
  RingIndex index;
};

// The regions of a list of rings, in order, their boxes filed by cell so that a point meets
// only the regions whose box may hold it. One caller at a time: the rings keep what they were
// last asked.
struct LandRegions {
  std::vector<LandRegion> regions;
  IndexGrid boxes{50.0};               // positions of the regions with a finite box
  std::vector<std::uint32_t> unboxed;  // positions of those whose box is not finite
  mutable std::vector<std::uint32_t> near;  // the last point's candidates

  std::size_t size() const { return regions.size(); }
  const LandRegion& operator[](std::size_t k) const { return regions[k]; }
};

// One region per ring, in order.
LandRegions build_land_regions(std::span<const std::vector<PlanPoint>> rings);

// The position of the first region whose box holds (x, y) (bounds included) and whose ring
// holds it by the even-odd rule (a point on a left or bottom edge is inside, on a right or
// top edge outside; a ring of one vertex holds nothing); none when no region does.
std::optional<std::size_t> region_containing_point(const LandRegions& regions, double x,
                                                   double y);

}  // namespace korvane::core
