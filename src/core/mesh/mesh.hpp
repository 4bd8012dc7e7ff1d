// A named triangle mesh with texture coordinates and material slots: what every mesh builder
// fills and every mesh writer (OBJ, FBX, point cloud) reads.
//
//   Mesh road = Mesh::make("Town_Road_Road_0", MeshKind::Road, {kMaterialRoadAsphalt});
//   road.add_strip(left_edge, right_edge, 0);   // a band between two polylines, facing up
//   road.add_polygon(square, 0);                // a planar polygon as a fan
//   KORVANE_TRY(check_mesh(road));              // before any writer reads it
//
// Every operation appends: the vertex count before the call (the base) is added to the
// indices it writes, vertices are never shared between calls, nothing is ever removed.
// Texture coordinates are stored in repeats: metres divided by the tile size of the slot the
// geometry is added under (tile_size). Winding: a triangle faces the side from which its
// vertices run anticlockwise; a strip whose left polyline lies left of its direction of travel
// faces up.
//
// Invariants (check_mesh, mesh_check.hpp): `uvs` pairs `positions`, `triangle_slot` pairs
// `triangles`, every index is below the vertex count (at most 2^32 vertices), every
// `triangle_slot` is below the slot count, every slot is a row of MATERIALS. The add_*
// operations keep them; a writer checks them before it reads, since a builder may fill the
// fields directly. A writer also checks that the numbers it writes are finite
// (check_mesh_numbers), and names the mesh and its map element when one is not.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/feature_ref.hpp"
#include "core/mesh/mesh_kind.hpp"

namespace korvane::core {

// A texture coordinate pair.
struct Uv {
  double u = 0;
  double v = 0;

  friend bool operator==(const Uv&, const Uv&) = default;
};

// Three vertex indices.
using Triangle = std::array<std::uint32_t, 3>;

// The index the first of `added` new vertices gets after `vertices` (0 when none is added):
// an internal fault, never a wrap, when they would pass the 2^32 that 32-bit indices reach.
std::uint32_t vertex_base(std::uint64_t vertices, std::uint64_t added);

// The tile of a slot that holds no textured row, or of no slot at all.
inline constexpr double kUntexturedTile = 4.0;

struct Mesh {
  std::string name;                         // normally mesh_name's (carla/carla_names.hpp)
  std::vector<Point3> positions;            // metres, map frame, z up
  std::vector<Uv> uvs;                      // one per position, in texture repeats
  std::vector<Triangle> triangles;          // indices into positions
  std::vector<std::uint32_t> slots;         // material slots: rows of MATERIALS
  std::vector<std::uint32_t> triangle_slot;  // per triangle, an index into slots
  MeshKind kind = MeshKind::Road;
  // The map element the mesh was built for (road/main, object/4); its text empty for one
  // built for many (the terrain). Only messages read it.
  FeatureRef element;

  // An empty mesh of that name, kind and slots.
  static Mesh make(std::string name, MeshKind kind, std::vector<std::uint32_t> slots);
  // An empty Marking mesh drawn in white (slots [1]).
  static Mesh new_marking(std::string name);

  // Metres per texture repeat of slot `slot`: the tile of its row's texture; 4.0 for an
  // untextured row, a row past the table, or a slot past `slots`.
  double tile_size(std::uint32_t slot) const;

  // Appends every position with its uv (metres) divided by the slot's tile, then every
  // triangle (indices into `positions` given here) shifted by the base, drawn with `slot`.
  // A position without a uv gets (0, 0); uvs past the positions are ignored.
  void add_triangles(std::span<const Point3> positions, std::span<const Triangle> triangles,
                     std::span<const Uv> uvs, std::uint32_t slot);
  // As add_triangles, each uv the position's own plan (x, y): a texture fixed to the map frame.
  void add_planar(std::span<const Point3> positions, std::span<const Triangle> triangles,
                  std::uint32_t slot);
  // A planar polygon (points in order round it) as a fan from its first point, keeping its
  // winding; uvs in the polygon's plane (a tangent frame from its Newell normal). Fewer than
  // three points, or a normal shorter than 1e-12 (collinear points), add nothing. No
  // convexity test: the fan covers the polygon when every diagonal from the first point lies
  // inside it.
  void add_polygon(std::span<const Point3> points, std::uint32_t slot);
  // The band between two polylines of matching stations, vertices left, right by station, two
  // triangles per segment; u along the centre line, v across from 0 at the left edge. Points
  // of the longer side past the shorter are ignored; fewer than two stations add nothing.
  void add_strip(std::span<const Point3> left, std::span<const Point3> right, std::uint32_t slot);

  // One unit normal per vertex: the sum of the (area-weighted) normals of the triangles using
  // it, normalised; (0, 0, 1) for a vertex no triangle uses or a sum of no direction.
  std::vector<Point3> vertex_normals() const;

  friend bool operator==(const Mesh&, const Mesh&) = default;
};

}  // namespace korvane::core
