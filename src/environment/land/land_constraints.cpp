#include "environment/land/land_constraints.hpp"

#include <cmath>
#include <span>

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

support::Result<void, LandError> add_roads(LandConstraints& c, const core::Map& map, double cell) {
  double edge_points = 0;
  for (const core::Road& road : map.roads) {
    KORVANE_TRY_ASSIGN(RoadConstraints pieces,
                       road_constraints(road.id, road.junction.has_value(),
                                        road_outline(map, road), cell, edge_points));
    for (RoadArea& area : pieces.areas) add_road_area(c, std::move(area));
    for (BreaklineSpec& edge : pieces.edges) {
      insert_segments(c.road_edge_index, std::span<const core::Point3>(edge.line), false);
      c.breaklines.push_back(std::move(edge));
    }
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
    if (!held) held = area_holds(c.road_areas[k], p);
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
