// Plan regions (rings with their boxes) and the test whether one of them holds a point.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/rings.hpp"
#include "core/terrain/plan_bounds.hpp"

namespace korvane::core {

// A ring borrowed from the caller's list, which must outlive the region, and its plan box.
struct LandRegion {
  PlanBounds bounds;
  std::span<const PlanPoint> ring;
};

// One region per ring, in order.
std::vector<LandRegion> build_land_regions(std::span<const std::vector<PlanPoint>> rings);

// The position of the first region whose box holds (x, y) (bounds included) and whose ring
// holds it by the even-odd rule (a point on a left or bottom edge is inside, on a right or
// top edge outside; a ring of one vertex holds nothing); none when no region does.
std::optional<std::size_t> region_containing_point(std::span<const LandRegion> regions,
                                                   double x, double y);

}  // namespace korvane::core
