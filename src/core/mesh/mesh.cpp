/*
 * Grows a triangle mesh piece by piece and derives its vertex normals. Each add method looks up
 * the tile size of its slot, takes the index of the first new vertex before appending, then writes
 * vertices and triangles shifted by that base. Positions and texture coordinates grow together, as
 * do triangles and their slots, and code that appends to one list must append to its partner.
 * Vertices are not shared between calls, so normals are not smoothed across separately added
 * pieces.
 */
#include "core/mesh/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "core/mesh/materials.hpp"
#include "support/fault.hpp"

namespace korvane::core {

namespace {

// Vertex indices are 32-bit: a mesh holds at most 2^32 vertices.
constexpr std::uint64_t kMostVertices = std::uint64_t{1} << 32;

// The unit vector of v, or `fallback` when v is shorter than 1e-12 or not finite.
Point3 unit_or(const Point3& v, const Point3& fallback) {
  const std::optional<Point3> u = unit(v);
  return u ? *u : fallback;
}

// u and v arrive in metres of surface and are stored as repeats of the texture.
void append_vertex(Mesh& mesh, const Point3& p, double u, double v, double tile) {
  mesh.positions.push_back(p);
  mesh.uvs.push_back({u / tile, v / tile});
}

// The base of `count` new vertices of the mesh.
std::uint32_t base_for(const Mesh& mesh, std::size_t count) {
  KORVANE_ASSERT(mesh.positions.size() == mesh.uvs.size(),
                 "a mesh has one texture coordinate per position");
  return vertex_base(mesh.positions.size(), count);
}

}  // namespace

std::uint32_t vertex_base(std::uint64_t vertices, std::uint64_t added) {
  if (added == 0) return 0;
  // The first test keeps the unsigned subtraction from wrapping. As added is at least 1 here,
  // vertices is below 2^32 and the cast loses nothing.
  KORVANE_ASSERT(vertices <= kMostVertices && added <= kMostVertices - vertices,
                 "a mesh holds at most 2^32 vertices");
  return static_cast<std::uint32_t>(vertices);
}

Mesh Mesh::make(std::string name, MeshKind kind, std::vector<std::uint32_t> slots) {
  Mesh mesh;
  mesh.name = std::move(name);
  mesh.kind = kind;
  mesh.slots = std::move(slots);
  return mesh;
}

Mesh Mesh::new_marking(std::string name) {
  return make(std::move(name), MeshKind::Marking, {kMaterialMarkingWhite});
}

double Mesh::tile_size(std::uint32_t slot) const {
  // A slot is a position in this mesh's slots, not a row of MATERIALS. With slots {5}, slot 0
  // leads to row 5, grass, and a tile of 15.
  if (slot >= slots.size()) return kUntexturedTile;
  const std::uint32_t row = slots[slot];
  if (row >= MATERIALS.size() || !MATERIALS[row].texture) return kUntexturedTile;
  return MATERIALS[row].texture->tile;
}

void Mesh::add_triangles(std::span<const Point3> points, std::span<const Triangle> faces,
                         std::span<const Uv> coords, std::uint32_t slot) {
  const double tile = tile_size(slot);
  const std::uint32_t base = base_for(*this, points.size());
  positions.reserve(positions.size() + points.size());
  uvs.reserve(uvs.size() + points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Points beyond the end of coords get a default Uv; surplus coords are ignored.
    const Uv uv = i < coords.size() ? coords[i] : Uv{};
    append_vertex(*this, points[i], uv.u, uv.v, tile);
  }
  triangles.reserve(triangles.size() + faces.size());
  triangle_slot.reserve(triangle_slot.size() + faces.size());
  for (const Triangle& t : faces) {
    KORVANE_ASSERT(t[0] < points.size() && t[1] < points.size() && t[2] < points.size(),
                   "a triangle names one of the positions added with it");
    triangles.push_back({base + t[0], base + t[1], base + t[2]});
    triangle_slot.push_back(slot);
  }
}

void Mesh::add_planar(std::span<const Point3> points, std::span<const Triangle> faces,
                      std::uint32_t slot) {
  // Map x and y serve as coordinates, so the texture runs on unbroken between neighbouring pieces
  // of the same material.
  std::vector<Uv> plan;
  plan.reserve(points.size());
  for (const Point3& p : points) plan.push_back({p.x, p.y});
  add_triangles(points, faces, plan, slot);
}

void Mesh::add_polygon(std::span<const Point3> points, std::uint32_t slot) {
  const std::size_t n = points.size();
  if (n < 3) return;
  // Newell's normal over every edge, the closing one included.
  Point3 sum;
  // For the flat square (0,0), (1,0), (1,1), (0,1) at height 0 the sum is (0, 0, 2): upwards for
  // an anticlockwise ring, with twice the area as its length.
  for (std::size_t i = 0; i < n; ++i) {
    const Point3& a = points[i];
    const Point3& b = points[(i + 1) % n];
    sum.x += (a.y - b.y) * (a.z + b.z);
    sum.y += (a.z - b.z) * (a.x + b.x);
    sum.z += (a.x - b.x) * (a.y + b.y);
  }
  const std::optional<Point3> normal = unit(sum);
  if (!normal) return;
  // The helper axis must not be nearly parallel to the normal, or the cross product would vanish.
  // A level polygon has normal z of 1, so it takes the x axis.
  const Point3 axis = std::fabs(normal->z) < 0.9 ? Point3{0, 0, 1} : Point3{1, 0, 0};
  const Point3 t = unit_or(cross(*normal, axis), {1, 0, 0});
  const Point3 b = unit_or(cross(*normal, t), {0, 1, 0});

  const double tile = tile_size(slot);
  const std::uint32_t base = base_for(*this, n);
  for (const Point3& p : points) append_vertex(*this, p, dot(p, t), dot(p, b), tile);
  // A fan from the first point: n points give n - 2 triangles. It fills the outline exactly if the
  // polygon is convex.
  for (std::uint32_t k = 1; k + 1 < n; ++k) {
    triangles.push_back({base, base + k, base + k + 1});
    triangle_slot.push_back(slot);
  }
}

void Mesh::add_strip(std::span<const Point3> left, std::span<const Point3> right,
                     std::uint32_t slot) {
  const std::size_t m = std::min(left.size(), right.size());
  if (m < 2) return;
  const double tile = tile_size(slot);
  const std::uint32_t base = base_for(*this, 2 * m);
  double along = 0;
  Point3 previous_mid;
  for (std::size_t i = 0; i < m; ++i) {
    const Point3 mid = (left[i] + right[i]) * 0.5;
    // Measured along the middle line, so both ends of a rung share one u even where the strip
    // bends.
    if (i > 0) along += distance(previous_mid, mid);
    previous_mid = mid;
    append_vertex(*this, left[i], along, 0, tile);
    append_vertex(*this, right[i], along, distance(left[i], right[i]), tile);
  }
  for (std::uint32_t i = 0; i + 1 < m; ++i) {
    // Left and right points alternate, so rung i holds vertices o and o + 1 and the next rung o +
    // 2 and o + 3. Both triangles run anticlockwise seen from above when left really lies left of
    // the direction of travel.
    const std::uint32_t o = base + 2 * i;
    triangles.push_back({o, o + 3, o + 2});
    triangles.push_back({o, o + 1, o + 3});
    triangle_slot.push_back(slot);
    triangle_slot.push_back(slot);
  }
}

std::vector<Point3> Mesh::vertex_normals() const {
  std::vector<Point3> sums(positions.size());
  for (const Triangle& t : triangles) {
    KORVANE_ASSERT(t[0] < sums.size() && t[1] < sums.size() && t[2] < sums.size(),
                   "a triangle names vertices of its mesh");
    const Point3& a = positions[t[0]];
    // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
    // in the sum.
    const Point3 face = cross(positions[t[1]] - a, positions[t[2]] - a);
    for (const std::uint32_t corner : t) sums[corner] = sums[corner] + face;
  }
  // Vertices that no triangle uses, or whose faces cancel out, point straight up.
  for (Point3& n : sums) n = unit_or(n, {0, 0, 1});
  return sums;
}

}  // namespace korvane::core
