// The invariants of a Mesh, checked in one pass before a writer reads it. A builder may fill
// a mesh's fields directly, and a writer trusting a broken index would read past its lists.
//
//   KORVANE_TRY(check_mesh(mesh));   // in a function returning a Result
//   require_valid_mesh(mesh);        // in a writer that cannot fail: an internal fault
//
// Apart from them, the numbers a mesh file holds: a vertex whose position or texture
// coordinates are not finite is no fault of the writer's but a value no file of it can hold,
// which the writer refuses, naming the mesh and its map element:
//
//   KORVANE_TRY(check_mesh_numbers(mesh));
//       // "vertex 3 of mesh Town_Road_Road_0 (of road/main) has the z NaN"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/mesh/mesh.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct MeshError {
  enum class Kind : std::uint8_t {
    UvCount,            // value: uvs, limit: positions
    SlotCount,          // value: triangle slots, limit: triangles
    TooManyVertices,    // value: positions, limit: 2^32
    IndexPastVertices,  // item: triangle, value: vertex index, limit: positions
    SlotPastSlots,      // item: triangle, value: slot, limit: slots
    RowPastMaterials,   // item: slot, value: row, limit: rows of MATERIALS
    PositionNotFinite,  // item: vertex, value: its coordinate (0 x, 1 y, 2 z), number
    UvNotFinite,        // item: vertex, value: its coordinate (0 u, 1 v), number
  };

  Kind kind = Kind::UvCount;
  std::string mesh;  // the mesh's name
  std::uint64_t item = 0;
  std::uint64_t value = 0;
  std::uint64_t limit = 0;
  std::string element = {};  // PositionNotFinite, UvNotFinite: the mesh's map element, if any
  std::string number = {};   // PositionNotFinite, UvNotFinite: the number ("NaN", "inf", "-inf")

  static MeshError uv_count(std::string mesh, std::uint64_t uvs, std::uint64_t positions);
  static MeshError slot_count(std::string mesh, std::uint64_t slots, std::uint64_t triangles);
  static MeshError too_many_vertices(std::string mesh, std::uint64_t positions);
  static MeshError index_past_vertices(std::string mesh, std::uint64_t triangle,
                                       std::uint64_t index, std::uint64_t positions);
  static MeshError slot_past_slots(std::string mesh, std::uint64_t triangle, std::uint64_t slot,
                                   std::uint64_t slots);
  static MeshError row_past_materials(std::string mesh, std::uint64_t slot, std::uint64_t row);
  // The first coordinate of the vertex that is not finite, which must be one.
  static MeshError position_not_finite(const Mesh& mesh, std::uint64_t vertex,
                                       const Point3& position);
  static MeshError uv_not_finite(const Mesh& mesh, std::uint64_t vertex, const Uv& uv);

  // The coordinate's word: "x", "y", "z", or "u", "v".
  std::string_view coordinate() const;

  // The display text: one complete sentence naming the mesh.
  std::string message() const;

  friend bool operator==(const MeshError&, const MeshError&) = default;
};

// The first broken invariant, in the order of the kinds above (triangles and slots in order).
support::Result<void, MeshError> check_mesh(const Mesh& mesh);

// check_mesh, a broken invariant raised as an internal fault with its sentence.
void require_valid_mesh(const Mesh& mesh);

// The first vertex, in order, whose position or texture coordinates are not all finite. Call
// check_mesh first (texture coordinates pair positions).
support::Result<void, MeshError> check_mesh_numbers(const Mesh& mesh);

}  // namespace korvane::core
