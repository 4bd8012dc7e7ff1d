/*
 * Builds one mesh for each water land cover that lies over a bed lower than its shore.
 * build_water_meshes takes a cover through a chain of steps: its kind, its ring in plan, the bed
 * nodes inside that ring, the water's depth, the triangulated surface and, for flowing water, the
 * flow's texture coordinates. A cover that fails a step is skipped and the next one is tried. Bed,
 * depth and reach are worked out once per cover and given to both the triangulation and the flow,
 * so the two agree.
 */
#include "carla/water_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "carla/flow_coordinates.hpp"
#include "carla/numbered_mesh.hpp"
#include "core/mesh/materials.hpp"
#include "core/terrain/plan_bounds.hpp"
#include "support/geometry/cdt.hpp"

namespace korvane::carla {

namespace {

using core::PlanPoint;
using core::Point3;

// A ring's area over its perimeter is never taken below this perimeter, nor the reach below
// a metre.
constexpr double kLeastPerimeter = 1e-9;
// Keeps the reach of a tiny or flat ring from shrinking towards zero.
constexpr double kLeastReach = 1.0;

double lowest_z(std::span<const Point3> points) {
  // Infinity stays as the result when there is no point, or none with a height that is a number.
  // The caller's isfinite test on the bed relies on this.
  double lowest = std::numeric_limits<double>::infinity();
  for (const Point3& p : points) {
    if (!std::isnan(p.z)) lowest = std::fmin(lowest, p.z);
  }
  return lowest;
}

// Twice the ring's area over its perimeter (about a strip's width, a round pond's radius), at
// least 1 m.
double water_reach(std::span<const PlanPoint> ring) {
  if (ring.empty()) return kLeastReach;
  double twice_area = 0;
  double perimeter = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PlanPoint a = ring[i];
    const PlanPoint b = ring[(i + 1) % ring.size()];
    twice_area += a.x * b.y - b.x * a.y;
    perimeter += std::hypot(b.x - a.x, b.y - a.y);
  }
  // A 100 m by 10 m strip gives 2000 / 220, about 9.1 m. A 1 m square gives 2 / 4 = 0.5, raised to
  // 1. The absolute value makes the ring's direction irrelevant.
  return std::fmax(std::fabs(twice_area) / std::fmax(perimeter, kLeastPerimeter), kLeastReach);
}

// The first TIN surface's nodes inside the ring's box (bounds included) and the ring.
std::vector<Point3> bed_of(const core::Tin& tin, std::span<const PlanPoint> ring) {
  std::vector<Point3> bed;
  if (ring.size() < 2) return bed;
  core::PlanBounds box;
  for (const PlanPoint& p : ring) box.add(p.x, p.y);
  for (const Point3& node : tin.nodes) {
    // The box test is the cheap one and runs first, so the walk round the ring is made only for
    // nodes near it.
    if (box.contains(node.x, node.y) && core::point_in_ring(PlanPoint{node.x, node.y}, ring)) {
      bed.push_back(node);
    }
  }
  return bed;
}

}  // namespace

std::optional<WaterKind> water_kind(std::string_view cover_kind) {
  if (cover_kind == "lake" || cover_kind == "pond") return WaterKind::Still;
  if (cover_kind == "water" || cover_kind == "river" || cover_kind == "canal") {
    return WaterKind::Flowing;
  }
  return std::nullopt;
}

std::optional<WaterSurface> triangulate_water(std::span<const PlanPoint> ring, WaterKind kind,
                                              double bed_min, double depth,
                                              std::span<const Point3> bed, double reach) {
  support::Cdt cdt;
  std::vector<std::uint32_t> handles;
  handles.reserve(ring.size());
  // Points go in at height 0, as only the plan matters here; the real heights are set when the
  // vertices are written out.
  for (const PlanPoint& p : ring) {
    auto handle = cdt.insert({p.x, p.y, 0});
    if (!handle) return std::nullopt;
    handles.push_back(*handle);
  }
  for (std::size_t k = 0; k < handles.size(); ++k) {
    const std::uint32_t a = handles[k];
    const std::uint32_t b = handles[(k + 1) % handles.size()];
    // Neighbours with the same handle span no edge, so they are passed over and do not count as a
    // failed constraint.
    if (a == b) continue;
    // An outline crossing itself cannot keep all its edges: the body is left out.
    if (cdt.crosses_constraint(a, b) || !cdt.insert_constraint(a, b)) return std::nullopt;
  }

  const std::span<const support::CdtVertex> at = cdt.vertices();
  WaterSurface out;
  // Maps a triangulation vertex to its place in `out.vertices`; the largest value means not used
  // yet. It is sized after the last insertion, so every vertex a face can name has an entry.
  std::vector<std::uint32_t> mapped(at.size(), std::numeric_limits<std::uint32_t>::max());
  for (auto cursor = cdt.faces(); auto face = cursor.next();) {
    const support::CdtVertex& p = at[(*face)[0]];
    const support::CdtVertex& q = at[(*face)[1]];
    const support::CdtVertex& r = at[(*face)[2]];
    const PlanPoint centroid{(p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3};
    // The outline's edges are constraints, so no face straddles them and one inner point settles
    // the whole face. This drops faces lying in the bays of a concave outline.
    if (!core::point_in_ring(centroid, ring)) continue;
    core::Triangle triangle{};
    for (std::size_t c = 0; c < 3; ++c) {
      const std::uint32_t v = (*face)[c];
      // A vertex shared by several faces is written, and its height looked up, only at its first
      // use.
      if (mapped[v] == std::numeric_limits<std::uint32_t>::max()) {
        mapped[v] = static_cast<std::uint32_t>(out.vertices.size());
        const double h = kind == WaterKind::Still
                             ? bed_min
                             : lowest_bed_within(bed, at[v].x, at[v].y, reach, bed_min);
        out.vertices.push_back({at[v].x, at[v].y, h + depth});
      }
      triangle[c] = mapped[v];
    }
    out.triangles.push_back(triangle);
  }
  if (out.triangles.empty()) return std::nullopt;
  return out;
}

std::vector<core::Mesh> build_water_meshes(const core::Map& map, std::string_view map_name,
                                           core::MeshNumbers& numbers) {
  std::vector<core::Mesh> meshes;
  // Without a TIN there is no bed to measure a depth from.
  if (map.tin_surfaces.empty()) return meshes;
  const core::Tin& tin = map.tin_surfaces[0].tin;
  for (const core::LandCover& cover : map.land_covers) {
    const std::optional<WaterKind> kind = water_kind(cover.kind);
    if (!kind) continue;
    std::vector<PlanPoint> ring;
    ring.reserve(cover.area.ring.size());
    for (const Point3& p : cover.area.ring) ring.push_back({p.x, p.y});
    const std::vector<Point3> bed = bed_of(tin, ring);
    const double bed_min = lowest_z(bed);
    const double shore_min = lowest_z(cover.area.ring);
    // Skips a cover with no bed node inside it, whose bed_min is infinite, and one whose bed is
    // level with or above its lowest shore point.
    if (!(std::isfinite(bed_min) && bed_min < shore_min)) continue;
    // With the bed at 10 m and the lowest shore point at 13 m the depth is 2 m, so still water
    // lies at 12 m, below the shore.
    const double depth = (shore_min - bed_min) * kWaterDepthShare;
    const double reach = water_reach(ring);
    const std::optional<WaterSurface> surface =
        triangulate_water(ring, *kind, bed_min, depth, bed, reach);
    if (!surface) continue;
    std::optional<std::vector<core::Uv>> flow;
    if (*kind == WaterKind::Flowing) {
      flow = flow_coordinates(ring, bed, bed_min, depth, reach, surface->vertices);
    }
    // Made only after every skip above, so that a cover without a surface uses up no mesh number.
    core::Mesh mesh = numbered_mesh(
        map_name, core::MeshKind::Ground, numbers,
        {*kind == WaterKind::Still ? core::kMaterialWaterStill : core::kMaterialWaterFlowing});
    mesh.element = cover.id;
    if (flow) {
      mesh.add_triangles(surface->vertices, surface->triangles, *flow, 0);
    } else {
      // Still water has no flow to follow and takes planar coordinates instead.
      mesh.add_planar(surface->vertices, surface->triangles, 0);
    }
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

std::array<std::pair<std::string_view, std::string>, 2> water_material_slots(
    const CarlaExportOptions& options) {
  // The names are read from the same MATERIALS rows the water meshes use, so the slots and the
  // meshes cannot drift apart.
  return {{{core::MATERIALS[core::kMaterialWaterFlowing].name, options.river_material},
           {core::MATERIALS[core::kMaterialWaterStill].name, options.lake_material}}};
}

}  // namespace korvane::carla
