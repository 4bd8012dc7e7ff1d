// The ground at road level round the roads: heights gathered along the lanes and reference
// lines, less those the ground must not follow, spread over a regular grid.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/height_grid.hpp"
#include "environment/records/site_output.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// The points of every lane's centre line (Curve::to_polyline at the map's step), lanes in the
// map's order. Passed over: sidewalks, lanes of the excluded roads, lanes of a junction road
// between two structures (linked_road_on_structure) and centre lines that cannot be sampled.
std::vector<core::Point3> lane_centre_points(const core::Map& map,
                                             std::span<const core::RoadId> excluded_roads);

// The lane points, then every road's reference-line samples (ground_profile_points, excluded
// roads included), each kept only when no region holds it in plan, it is not on a structure
// (point_on_structure) and no segment of an excluded road's reference line passes within
// 0.5 m of it in plan; then the extra points, unfiltered.
std::vector<core::Point3> road_level_points(const core::Map& map,
                                            std::span<const PlanRing> regions,
                                            std::span<const core::Point3> extra_points,
                                            std::span<const core::RoadId> excluded_roads);

// The grid over road_level_points, reaching `margin` + `cell` beyond them with nodes `cell`
// apart (build_height_grid). None when no point is left or `cell` is not positive; an error
// when the grid would need more nodes than kMaxHeightGridNodes.
support::Result<std::optional<core::HeightGrid>, core::HeightGridError> road_height_grid(
    const core::Map& map, std::span<const PlanRing> regions,
    std::span<const core::Point3> extra_points, std::span<const core::RoadId> excluded_roads,
    double margin, double cell);

}  // namespace korvane::environment
