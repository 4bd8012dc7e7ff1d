#include "core/mesh/mesh_check.hpp"

#include <cstddef>
#include <utility>

#include "core/mesh/materials.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

constexpr std::uint64_t kMostVertices = std::uint64_t{1} << 32;

}  // namespace

MeshError MeshError::uv_count(std::string mesh, std::uint64_t uvs, std::uint64_t positions) {
  return {Kind::UvCount, std::move(mesh), 0, uvs, positions};
}

MeshError MeshError::slot_count(std::string mesh, std::uint64_t slots, std::uint64_t triangles) {
  return {Kind::SlotCount, std::move(mesh), 0, slots, triangles};
}

MeshError MeshError::too_many_vertices(std::string mesh, std::uint64_t positions) {
  return {Kind::TooManyVertices, std::move(mesh), 0, positions, kMostVertices};
}

MeshError MeshError::index_past_vertices(std::string mesh, std::uint64_t triangle,
                                         std::uint64_t index, std::uint64_t positions) {
  return {Kind::IndexPastVertices, std::move(mesh), triangle, index, positions};
}

MeshError MeshError::slot_past_slots(std::string mesh, std::uint64_t triangle,
                                     std::uint64_t slot, std::uint64_t slots) {
  return {Kind::SlotPastSlots, std::move(mesh), triangle, slot, slots};
}

MeshError MeshError::row_past_materials(std::string mesh, std::uint64_t slot, std::uint64_t row) {
  return {Kind::RowPastMaterials, std::move(mesh), slot, row, kMaterialCount};
}

std::string MeshError::message() const {
  switch (kind) {
    case Kind::UvCount:
      return support::format("mesh {} has {} texture coordinates for {} vertices", mesh, value,
                         limit);
    case Kind::SlotCount:
      return support::format("mesh {} has {} triangle slots for {} triangles", mesh, value, limit);
    case Kind::TooManyVertices:
      return support::format("mesh {} has {} vertices, more than the {} that 32-bit indices reach",
                         mesh, value, limit);
    case Kind::IndexPastVertices:
      return support::format("triangle {} of mesh {} names vertex {}, but the mesh has {} vertices",
                         item, mesh, value, limit);
    case Kind::SlotPastSlots:
      return support::format("triangle {} of mesh {} is drawn with slot {}, but the mesh has {} slots",
                         item, mesh, value, limit);
    case Kind::RowPastMaterials:
      return support::format("slot {} of mesh {} holds material row {}, but the table has {} rows",
                         item, mesh, value, limit);
  }
  return {};
}

support::Result<void, MeshError> check_mesh(const Mesh& mesh) {
  const std::uint64_t vertices = mesh.positions.size();
  if (mesh.uvs.size() != vertices) {
    return support::fail(MeshError::uv_count(mesh.name, mesh.uvs.size(), vertices));
  }
  if (mesh.triangle_slot.size() != mesh.triangles.size()) {
    return support::fail(
        MeshError::slot_count(mesh.name, mesh.triangle_slot.size(), mesh.triangles.size()));
  }
  if (vertices > kMostVertices) {
    return support::fail(MeshError::too_many_vertices(mesh.name, vertices));
  }
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    for (const std::uint32_t index : mesh.triangles[t]) {
      if (index >= vertices) {
        return support::fail(MeshError::index_past_vertices(mesh.name, t, index, vertices));
      }
    }
    if (mesh.triangle_slot[t] >= mesh.slots.size()) {
      return support::fail(
          MeshError::slot_past_slots(mesh.name, t, mesh.triangle_slot[t], mesh.slots.size()));
    }
  }
  for (std::size_t s = 0; s < mesh.slots.size(); ++s) {
    if (mesh.slots[s] >= kMaterialCount) {
      return support::fail(MeshError::row_past_materials(mesh.name, s, mesh.slots[s]));
    }
  }
  return {};
}

void require_valid_mesh(const Mesh& mesh) {
  const auto checked = check_mesh(mesh);
  if (!checked) {
    support::raise_internal_fault(checked.error().message().c_str(), __FILE__, __LINE__);
  }
}

}  // namespace korvane::core
