/*
 * Gathers road-level heights and spreads them over a regular grid. road_height_grid asks
 * road_level_points for the points, which starts from lane_centre_points, lets
 * ground_profile_points add to them, filters the result and appends the caller's extra points.
 * Excluded roads are handled twice: their lanes are never gathered, and points from other sources
 * that lie close to their reference lines are removed afterwards.
 */
#include "environment/land/road_height_grid.hpp"

#include <cstdint>
#include <unordered_set>
#include <utility>

#include "core/geometry/curve.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/structure/linked_road.hpp"
#include "core/terrain/ground_profile_points.hpp"
#include "core/terrain/land_regions.hpp"
#include "core/terrain/structure_footprints.hpp"

namespace korvane::environment {

using core::Point3;

namespace {

// A point this near an excluded road's reference line in plan lies on or beside that road.
constexpr double kExcludedReach = 0.5;
constexpr double kExcludedCell = 20.0;

using RoadSet = std::unordered_set<core::RoadId>;

// Roads that are not on the map or cannot be sampled add no segments, so no points are removed on
// their account.
core::SpatialGrid excluded_lines(const core::Map& map, std::span<const core::RoadId> excluded) {
  core::SpatialGrid grid(kExcludedCell);
  const double step = map.metadata.sampling.max_segment_length;
  for (const core::RoadId& id : excluded) {
    const core::Road* road = map.roads.get(id);
    if (!road) continue;
    auto line = core::Curve::to_polyline(road->reference_line, step);
    if (!line) continue;
    const std::vector<Point3>& points = line->points;
    // Segments are stored rather than sample points, because samples may stand far apart: with
    // samples 10 m apart, a point on the line midway is 5 m from both and would escape a 0.5 m
    // reach.
    for (std::size_t k = 1; k < points.size(); ++k) {
      grid.insert_segment({points[k - 1].x, points[k - 1].y}, {points[k].x, points[k].y});
    }
  }
  return grid;
}

}  // namespace

std::vector<Point3> lane_centre_points(const core::Map& map,
                                       std::span<const core::RoadId> excluded_roads) {
  const RoadSet excluded(excluded_roads.begin(), excluded_roads.end());
  const double step = map.metadata.sampling.max_segment_length;
  std::vector<Point3> out;
  for (const core::Lane& lane : map.lanes) {
    if (lane.lane_type == core::LaneType::Sidewalk) continue;
    if (excluded.contains(lane.road)) continue;
    // Such a road runs between structures, so its lane heights are not those of the ground.
    if (core::linked_road_on_structure(map, lane.road)) continue;
    auto line = core::Curve::to_polyline(lane.centerline, step);
    if (!line) continue;
    out.insert(out.end(), line->points.begin(), line->points.end());
  }
  return out;
}

std::vector<Point3> road_level_points(const core::Map& map, std::span<const PlanRing> regions,
                                      std::span<const core::Point3> extra_points,
                                      std::span<const core::RoadId> excluded_roads) {
  const core::LandRegions land_regions = core::build_land_regions(regions);
  const core::FootprintIndex structures(map);
  const core::SpatialGrid excluded = excluded_lines(map, excluded_roads);
  // The reference-line samples added here include those of excluded roads, so leaving out their
  // lanes is not enough and the distance test below is still needed.
  const std::vector<Point3> gathered =
      core::ground_profile_points(map, lane_centre_points(map, excluded_roads));

  std::vector<Point3> kept;
  kept.reserve(gathered.size() + extra_points.size());
  for (const Point3& p : gathered) {
    // A point is dropped as soon as one test rejects it; the three indexes are built once, before
    // the loop, and serve every point.
    if (core::region_containing_point(land_regions, p.x, p.y)) continue;
    if (structures.holds(p)) continue;
    if (excluded.any_within({p.x, p.y}, kExcludedReach)) continue;
    kept.push_back(p);
  }
  // Appended after the loop so that the filters cannot remove points the caller asked for.
  kept.insert(kept.end(), extra_points.begin(), extra_points.end());
  return kept;
}

support::Result<std::optional<core::HeightGrid>, core::HeightGridError> road_height_grid(
    const core::Map& map, std::span<const PlanRing> regions,
    std::span<const core::Point3> extra_points, std::span<const core::RoadId> excluded_roads,
    double margin, double cell) {
  // Written as a negation so that a NaN cell is caught too; `cell <= 0` would let it through. The
  // empty optional is a success without a grid, not an error.
  if (!(cell > 0)) return std::optional<core::HeightGrid>{};
  // The reach is widened by one cell: a margin of 50 with a cell of 5 gives 55.
  return core::build_height_grid(road_level_points(map, regions, extra_points, excluded_roads),
                                 {}, margin + cell, cell);
}

}  // namespace korvane::environment
