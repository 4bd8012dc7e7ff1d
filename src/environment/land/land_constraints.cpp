#include "environment/land/land_constraints.hpp"

#include <cmath>
#include <span>
#include <unordered_set>

#include "core/geometry/curve.hpp"
#include "core/structure/linked_road.hpp"
#include "core/structure/span_frames.hpp"
#include "core/terrain/structure_footprints.hpp"
#include "environment/land/land_node_limit.hpp"
#include "environment/land/road_edge_lines.hpp"
#include "environment/land/road_outline.hpp"
#include "environment/land/site_breakline_runs.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

// A site breakline's point this near a road edge runs into the road.
constexpr double kSiteClearance = 3.0;
// The reaches the nearest feature is sought in, the last the farthest the relief asks.
constexpr double kFeatureReaches[] = {20.0, 60.0, 140.0};

template <class P>
core::PlanPoint plan(const P& p) {
  return {p.x, p.y};
}

// Consecutive points' segments, with the closing one when `closed` (a one-point ring gives a
// segment of no length).
template <class P>
void insert_segments(core::SpatialGrid& grid, std::span<const P> points, bool closed) {
  const std::size_t n = points.size();
  for (std::size_t k = 1; k < n; ++k) grid.insert_segment(plan(points[k - 1]), plan(points[k]));
  if (closed && n > 0) grid.insert_segment(plan(points[n - 1]), plan(points[0]));
}

bool finite_box(const RoadArea& a) {
  return std::isfinite(a.min_x) && std::isfinite(a.min_y) && std::isfinite(a.max_x) &&
         std::isfinite(a.max_y);
}

// The junctions one of whose incoming or connecting roads has kerbs (kerb_sides).
std::unordered_set<core::JunctionId> junctions_with_kerbs(const core::Map& map) {
  std::unordered_set<core::JunctionId> out;
  for (const core::Junction& junction : map.junctions) {
    for (const auto* roads : {&junction.incoming_roads, &junction.connecting_roads}) {
      for (const core::RoadId& id : *roads) {
        const core::Road* road = map.roads.get(id);
        if (road && kerb_sides(map, *road).any()) out.insert(junction.id);
      }
    }
  }
  return out;
}

support::Result<void, LandError> add_points(LandConstraints& c, std::span<const core::Point3> points,
                                            double& edge_points) {
  edge_points += static_cast<double>(points.size());
  if (edge_points > kMaxLandNodes) return support::fail(too_many_land_nodes(edge_points));
  c.carriageway_points.insert(c.carriageway_points.end(), points.begin(), points.end());
  return {};
}

// The centre lines of the road's lanes that carry vehicles, sampled at the map's step, as
// points the land passes through where they lie on the ground (not on a structure's deck).
support::Result<void, LandError> add_lane_centres(LandConstraints& c, const core::Map& map,
                                                  const core::Road& road,
                                                  const core::FootprintIndex& structures,
                                                  double& edge_points) {
  if (core::linked_road_on_structure(map, road.id)) return {};
  const double step = map.metadata.sampling.max_segment_length;
  std::vector<core::Point3> kept;
  for (const core::LaneId& id : road.lanes) {
    const core::Lane* lane = map.lanes.get(id);
    if (!lane || !core::carries_vehicles(lane->lane_type)) continue;
    auto line = core::Curve::to_polyline(lane->centerline, step);
    if (!line) continue;
    kept.clear();
    for (const core::Point3& p : line->points) {
      if (!structures.holds(p)) kept.push_back(p);
    }
    KORVANE_TRY(add_points(c, kept, edge_points));
  }
  return {};
}

// Every road's pavement areas and, outside junctions, its edges. Where a road's outermost lanes
// carry no vehicles (sidewalks, raised or not), the land within its edges is made to follow the
// carriageway, not the tops of the sidewalks: it passes through the centre lines of the road's
// lanes that carry vehicles and, on a road outside junctions, breaks along its kerbs; in a
// junction where such a road meets, it passes through the centre lines of every road of the
// junction.
support::Result<void, LandError> add_roads(LandConstraints& c, const core::Map& map, double cell) {
  double edge_points = 0;
  const std::unordered_set<core::JunctionId> kerbed_junctions = junctions_with_kerbs(map);
  const core::FootprintIndex structures(map);
  for (const core::Road& road : map.roads) {
    KORVANE_TRY_ASSIGN(RoadConstraints pieces,
                       road_constraints(road.id, road.junction.has_value(),
                                        road_outline(map, road), cell, edge_points));
    for (RoadArea& area : pieces.areas) add_road_area(c, std::move(area));
    for (BreaklineSpec& edge : pieces.edges) {
      insert_segments(c.road_edge_index, std::span<const core::Point3>(edge.line), false);
      c.breaklines.push_back(std::move(edge));
    }
    if (road.junction) {
      if (!kerbed_junctions.contains(*road.junction)) continue;
      KORVANE_TRY(add_lane_centres(c, map, road, structures, edge_points));
      continue;
    }
    const KerbSides sides = kerb_sides(map, road);
    if (!sides.any()) continue;
    KORVANE_TRY(add_lane_centres(c, map, road, structures, edge_points));
    KORVANE_TRY_ASSIGN(std::vector<BreaklineSpec> kerbs,
                       kerb_lines(road.id, road_outline(map, road, PavementLines::Carriageway),
                                  sides, cell, edge_points));
    for (BreaklineSpec& kerb : kerbs) c.breaklines.push_back(std::move(kerb));
  }
  return {};
}

void add_site_breaklines(LandConstraints& c, const SiteOutput& sites) {
  std::vector<bool> clear;
  for (const SiteBreakline& line : sites.breaklines) {
    clear.clear();
    for (const core::Point3& p : line.line) {
      clear.push_back(!road_edge_within(c, plan(p), kSiteClearance) && !in_road_area(c, plan(p)));
    }
    append_clear_runs(line, clear, c.breaklines);
  }
}

void add_indexes(LandConstraints& c, const core::Map& map, const SiteOutput& sites) {
  for (const BreaklineSpec& b : c.breaklines) {
    const std::span<const core::Point3> line(b.line);
    insert_segments(c.breakline_index, line, false);
    insert_segments(c.feature_index, line, false);
  }
  for (const auto* rings : {&sites.holes, &sites.flat_regions}) {
    for (const PlanRing& ring : *rings) {
      insert_segments(c.feature_index, std::span<const core::PlanPoint>(ring), true);
    }
  }
  for (const core::BuildingPart& part : map.building_parts) {
    insert_segments(c.feature_index, std::span<const core::Point3>(part.solid.footprint.ring), true);
  }
}

void add_extent(LandConstraints& c, const SiteOutput& sites) {
  for (const BreaklineSpec& b : c.breaklines) {
    for (const core::Point3& p : b.line) c.extent.add(p.x, p.y);
  }
  for (const PlanRing& ring : sites.flat_regions) {
    for (const core::PlanPoint& p : ring) c.extent.add(p.x, p.y);
  }
  for (const StructureZone& zone : c.structures) {
    for (const core::PlanPoint& p : zone.ring) c.extent.add(p.x, p.y);
  }
}

}  // namespace

void add_road_area(LandConstraints& c, RoadArea area) {
  const auto k = static_cast<std::uint32_t>(c.road_areas.size());
  if (finite_box(area)) {
    c.road_area_index.insert(k, area.min_x, area.min_y, area.max_x, area.max_y);
  } else {
    c.unboxed_road_areas.push_back(k);
  }
  c.road_area_rings.emplace_back(std::span<const core::PlanPoint>(area.ring));
  c.road_areas.push_back(std::move(area));
}

support::Result<LandConstraints, LandError> collect_land_constraints(const core::Map& map,
                                                                     const GroundSettings& settings,
                                                                     const SiteOutput& sites) {
  LandConstraints c;
  // fmax takes 1 for a cell that is not a number.
  c.breakline_index = core::SpatialGrid(std::fmax(settings.cell, 1.0));
  KORVANE_TRY(add_roads(c, map, settings.cell));
  c.structures = structure_zones(map);
  add_site_breaklines(c, sites);
  add_indexes(c, map, sites);
  add_extent(c, sites);
  return c;
}

bool in_road_area(const LandConstraints& c, core::PlanPoint p) {
  bool held = false;
  const auto test = [&](std::uint32_t k) {
    if (!held) held = area_holds(c.road_areas[k], c.road_area_rings[k], p);
  };
  c.road_area_index.visit(core::grid_cell_range(p.x, p.y, p.x, p.y, kRoadAreaCell), test);
  for (const std::uint32_t k : c.unboxed_road_areas) test(k);
  return held;
}

bool road_edge_within(const LandConstraints& c, core::PlanPoint p, double r) {
  return c.road_edge_index.any_within(p, r);
}

bool breakline_within(const LandConstraints& c, core::PlanPoint p, double r) {
  return c.breakline_index.any_within(p, r);
}

std::optional<double> feature_distance(const LandConstraints& c, core::PlanPoint p) {
  // Asked in widening squares: a feature found within a smaller reach is the nearest of all,
  // since the nearest lies in the cells of every square that reaches it, and most points lie
  // near one.
  for (const double reach : kFeatureReaches) {
    const core::GridNearness near = c.feature_index.nearest_distance(p, reach);
    if (near.found) return near.distance;
  }
  return std::nullopt;
}

}  // namespace korvane::environment
