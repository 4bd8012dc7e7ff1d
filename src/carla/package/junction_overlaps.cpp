#include "carla/package/junction_overlaps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

#include "core/geometry/index_grid.hpp"
#include "core/geometry/point.hpp"

namespace korvane::carla {

namespace {

using core::Point3;

constexpr double kCell = 4.0;       // m: about a lane's width and a row of a surface
constexpr double kInside = 0.001;   // m: a point nearer an edge than this is on it, not inside
constexpr double kParallel = 1e-6;  // the sine of the angle below which two edges never cross
constexpr double kLeastArea = 1e-9;  // m², twice the plan area of a facet that has one

// A triangle of a connector's road surface, its corners anticlockwise in plan.
struct Facet {
  std::array<Point3, 3> corner;
  double area2 = 0;  // twice its plan area
  std::uint32_t junction = 0;   // its junction's position in the map
  std::uint32_t connector = 0;  // its road's position in the map
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  double min_z = 0, max_z = 0;
};

// Twice the signed plan area of the triangle (a, b, q): positive when q lies left of a→b.
double side(const Point3& a, const Point3& b, const Point3& q) {
  return core::plan_cross(b - a, q - a);
}

// The facet's plane at the plan point q (off the facet, its plane carried on).
double height_at(const Facet& f, const Point3& q) {
  const auto& [a, b, c] = f.corner;
  return (side(b, c, q) * a.z + side(c, a, q) * b.z + side(a, b, q) * c.z) / f.area2;
}

// Whether q lies inside the facet by more than kInside from each of its edges.
bool well_inside(const Facet& f, const Point3& q) {
  for (std::size_t k = 0; k < 3; ++k) {
    const Point3& a = f.corner[k];
    const Point3& b = f.corner[(k + 1) % 3];
    if (side(a, b, q) < kInside * core::plan_distance(a, b)) return false;
  }
  return true;
}

// The plan point where the edges p1→p2 and q1→q2 cross, each more than kInside from its ends.
std::optional<Point3> crossing(const Point3& p1, const Point3& p2, const Point3& q1,
                               const Point3& q2) {
  const Point3 r = p2 - p1;
  const Point3 s = q2 - q1;
  const double lr = std::hypot(r.x, r.y);
  const double ls = std::hypot(s.x, s.y);
  const double d = core::plan_cross(r, s);
  if (!(std::fabs(d) > kParallel * lr * ls)) return std::nullopt;
  const Point3 w = q1 - p1;
  const double t = core::plan_cross(w, s) / d;
  const double u = core::plan_cross(w, r) / d;
  const auto within = [](double at, double length) {
    return at * length >= kInside && (1 - at) * length >= kInside;
  };
  if (!within(t, lr) || !within(u, ls)) return std::nullopt;
  return Point3{p1.x + t * r.x, p1.y + t * r.y, 0};
}

// The largest height difference over the overlap of two facets, taken at its corners; none
// when they do not overlap.
std::optional<double> largest_difference(const Facet& f, const Facet& g) {
  std::optional<double> largest;
  const auto take = [&](const Point3& at) {
    const double difference = std::fabs(height_at(f, at) - height_at(g, at));
    largest = std::max(largest.value_or(0.0), difference);
  };
  for (const Point3& corner : f.corner) {
    if (well_inside(g, corner)) take(corner);
  }
  for (const Point3& corner : g.corner) {
    if (well_inside(f, corner)) take(corner);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      if (const auto at = crossing(f.corner[i], f.corner[(i + 1) % 3], g.corner[j],
                                   g.corner[(j + 1) % 3])) {
        take(*at);
      }
    }
  }
  return largest;
}

std::optional<Facet> facet(const core::Mesh& mesh, const core::Triangle& triangle) {
  Facet f;
  for (std::size_t k = 0; k < 3; ++k) {
    if (triangle[k] >= mesh.positions.size()) return std::nullopt;
    f.corner[k] = mesh.positions[triangle[k]];
    if (!core::is_finite(f.corner[k])) return std::nullopt;
  }
  f.area2 = side(f.corner[0], f.corner[1], f.corner[2]);
  if (f.area2 < 0) {
    std::swap(f.corner[1], f.corner[2]);
    f.area2 = -f.area2;
  }
  if (!(f.area2 > kLeastArea)) return std::nullopt;
  f.min_x = std::min({f.corner[0].x, f.corner[1].x, f.corner[2].x});
  f.max_x = std::max({f.corner[0].x, f.corner[1].x, f.corner[2].x});
  f.min_y = std::min({f.corner[0].y, f.corner[1].y, f.corner[2].y});
  f.max_y = std::max({f.corner[0].y, f.corner[1].y, f.corner[2].y});
  f.min_z = std::min({f.corner[0].z, f.corner[1].z, f.corner[2].z});
  f.max_z = std::max({f.corner[0].z, f.corner[1].z, f.corner[2].z});
  return f;
}

// Every facet of the road meshes built for connecting roads.
std::vector<Facet> connector_facets(const core::Map& map, std::span<const core::Mesh> meshes) {
  std::vector<Facet> out;
  for (const core::Mesh& mesh : meshes) {
    if (mesh.kind != core::MeshKind::Road) continue;
    const auto* road_id = std::get_if<core::RoadId>(&mesh.element.value);
    if (!road_id) continue;
    const auto road = map.roads.position_of(*road_id);
    if (!road || !map.roads[*road].junction) continue;
    const auto junction = map.junctions.position_of(*map.roads[*road].junction);
    if (!junction) continue;
    for (const core::Triangle& triangle : mesh.triangles) {
      if (auto f = facet(mesh, triangle)) {
        f->junction = static_cast<std::uint32_t>(*junction);
        f->connector = static_cast<std::uint32_t>(*road);
        out.push_back(*f);
      }
    }
  }
  return out;
}

}  // namespace

std::vector<JunctionOverlap> junction_overlaps(const core::Map& map,
                                               std::span<const core::Mesh> meshes) {
  const std::vector<Facet> facets = connector_facets(map, meshes);
  core::IndexGrid grid(kCell);
  for (std::size_t i = 0; i < facets.size(); ++i) {
    const Facet& f = facets[i];
    grid.insert_box(static_cast<std::uint32_t>(i), f.min_x, f.min_y, f.max_x, f.max_y);
  }
  std::vector<std::optional<double>> largest(map.junctions.size());
  // The facet a neighbour was last met from: a pair shares several cells and is taken once.
  std::vector<std::size_t> met(facets.size(), std::numeric_limits<std::size_t>::max());
  for (std::size_t i = 0; i < facets.size(); ++i) {
    const Facet& f = facets[i];
    grid.visit(grid.cells(f.min_x, f.min_y, f.max_x, f.max_y), [&](std::uint32_t j) {
      if (j <= i || met[j] == i) return;
      met[j] = i;
      const Facet& g = facets[j];
      if (g.junction != f.junction || g.connector == f.connector) return;
      if (g.min_x > f.max_x || f.min_x > g.max_x || g.min_y > f.max_y || f.min_y > g.max_y) {
        return;
      }
      // Two facets differ by no more than their heights' reach: once the junction holds an
      // overlap that far apart, the pair cannot change its answer (on a level junction, every
      // pair after the first overlap).
      auto& held = largest[f.junction];
      if (held && std::max(f.max_z - g.min_z, g.max_z - f.min_z) <= *held) return;
      if (const auto difference = largest_difference(f, g)) {
        held = std::max(held.value_or(0.0), *difference);
      }
    });
  }
  std::vector<JunctionOverlap> out;
  for (std::size_t k = 0; k < largest.size(); ++k) {
    if (largest[k]) out.push_back({map.junctions[k].id, *largest[k]});
  }
  return out;
}

}  // namespace korvane::carla
