#include "carla/obj_writer.hpp"

#include <cmath>
#include <utility>

#include "core/mesh/mesh_check.hpp"
#include "support/fault.hpp"
#include "support/number.hpp"

namespace korvane::carla {

namespace {

// "v 0.0000 0.0000 -0.0000\n" is 24 bytes; "f 1 2 3\n" is 8 and grows with the indices.
constexpr std::size_t kVertexLineGuess = 32;
constexpr std::size_t kFaceLineGuess = 24;

}  // namespace

void obj_write_text(ObjWriter& writer, std::string text) {
  if (writer.sink != nullptr) {
    writer.sink->append(text);
  } else {
    writer.pieces.push_back(std::move(text));
  }
}

void obj_write_object(ObjWriter& writer, const core::Mesh& mesh,
                      std::span<const core::Point3> positions,
                      std::span<const core::Triangle> triangles, std::string_view material) {
  if (writer.refused) return;
  auto text = obj_object_text(mesh, positions, triangles, material, writer.vertices_written);
  if (!text) {
    writer.refused = std::move(text).error();
    return;
  }
  writer.vertices_written += positions.size();
  obj_write_text(writer, std::move(text).value());
}

support::Result<std::string, core::MeshError> obj_object_text(
    const core::Mesh& mesh, std::span<const core::Point3> positions,
    std::span<const core::Triangle> triangles, std::string_view material, std::uint64_t base) {
  core::require_valid_mesh(mesh);
  for (const core::Triangle& t : triangles) {
    KORVANE_ASSERT(t[0] < positions.size() && t[1] < positions.size() && t[2] < positions.size(),
                   "an OBJ face names vertices of its object");
  }
  std::string out;
  out.reserve(mesh.name.size() + material.size() + 16 + positions.size() * kVertexLineGuess +
              triangles.size() * kFaceLineGuess);
  out += "o ";
  out += mesh.name;
  out += '\n';
  for (const core::Point3& p : positions) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) [[unlikely]] {
      const auto vertex = static_cast<std::uint64_t>(&p - positions.data());
      return support::fail(core::MeshError::position_not_finite(mesh, vertex, p));
    }
    out += "v ";
    support::append_fixed(out, p.x, 4);
    out += ' ';
    support::append_fixed(out, p.z, 4);
    out += ' ';
    support::append_fixed(out, -p.y, 4);
    out += '\n';
  }
  out += "usemtl ";
  out += material;
  out += '\n';
  for (const core::Triangle& t : triangles) {
    out += 'f';
    for (const std::uint32_t index : t) {
      out += ' ';
      support::append_uint(out, base + index + 1);
    }
    out += '\n';
  }
  return out;
}

}  // namespace korvane::carla
