// What the land has to respect before a node is placed: the roads' pavements and edges, the
// bridges and tunnels, and the sites' breaklines cut where they run into a road, with the
// indexes the node placement asks.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/geometry/ring_index.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/map/map.hpp"
#include "core/terrain/plan_bounds.hpp"
#include "environment/land/road_area.hpp"
#include "environment/records/ground_settings.hpp"
#include "environment/records/land_error.hpp"
#include "environment/records/site_output.hpp"
#include "environment/structure_zones/structure_zone.hpp"
#include "environment/triangulation/breakline.hpp"
#include "support/result.hpp"

namespace korvane::environment {

inline constexpr double kRoadEdgeCell = 20.0;
inline constexpr double kFeatureCell = 40.0;
// Cells of the index that finds the road areas whose box may hold a point.
inline constexpr double kRoadAreaCell = 40.0;

struct LandConstraints {
  std::vector<RoadArea> road_areas;  // roads in the map's order, pieces in outline order
  std::vector<core::RingIndex> road_area_rings;  // each area's ring, for the even-odd test
  core::CellGrid<std::uint32_t> road_area_index{kRoadAreaCell};  // positions, by finite box
  std::vector<std::uint32_t> unboxed_road_areas;  // positions of areas with a box not finite
  core::SpatialGrid road_edge_index{kRoadEdgeCell};  // every road-edge breakline segment
  std::vector<StructureZone> structures;
  // Each road's edges and its kerbs where its outermost lanes carry no vehicles, then what is
  // kept of the sites'.
  std::vector<BreaklineSpec> breaklines;
  // Points of the carriageway the land passes through (nodes, not breaklines: the roads of a
  // junction cross one another): the centre lines of the lanes that carry vehicles on roads
  // with kerbs and on every road of a junction where such roads meet.
  std::vector<core::Point3> carriageway_points;
  core::SpatialGrid breakline_index{1.0};  // cell max(cell, 1): every breakline segment
  // The breakline segments, the sides of the sites' holes and flat regions and of the
  // building parts' footprints.
  core::SpatialGrid feature_index{kFeatureCell};
  core::PlanBounds extent;  // empty when there is nothing to build round
};

// The constraints of the map's land. Fails only when the roads' edges, densified to the cell,
// would give more points than the land may have.
support::Result<LandConstraints, LandError> collect_land_constraints(const core::Map& map,
                                                                     const GroundSettings& settings,
                                                                     const SiteOutput& sites);

// Appends the area to road_areas and its indexes.
void add_road_area(LandConstraints& c, RoadArea area);

// Whether some road area holds p (its box, limits included, then its ring by the even-odd rule).
bool in_road_area(const LandConstraints& c, core::PlanPoint p);
// Whether a road-edge segment lies within r of p (at most r).
bool road_edge_within(const LandConstraints& c, core::PlanPoint p, double r);
// Whether a breakline segment lies within r of p.
bool breakline_within(const LandConstraints& c, core::PlanPoint p, double r);
// The distance to the nearest feature when one lies within 140 m.
std::optional<double> feature_distance(const LandConstraints& c, core::PlanPoint p);

}  // namespace korvane::environment
