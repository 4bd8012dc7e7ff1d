// The plan outline of the stretches a structure carries.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "core/structure/road_placement_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

// A ring (not closed) along span 0: its left edges plus the margin forward, then its right
// edges minus the margin backward, each widened to take in the edges of the other spans
// nearest to it. The spans must not be empty; the first sampling error is returned.
support::Result<std::vector<Point3>, RoadPlacementError> structure_plan_path(
    const Map& map, std::span<const RoadSpan> spans, double margin);

// The same; an empty span list is refused with InvalidSpan "an outline of nothing".
support::Result<std::vector<Point3>, RoadPlacementError> structure_plan_path_or_empty(
    const Map& map, std::span<const RoadSpan> spans, double margin);

}  // namespace korvane::core
