/*
 * Checks a mesh in two independent passes and turns the first problem found into one sentence.
 * check_mesh covers structure (paired list lengths, index and slot ranges, material rows), while
 * check_mesh_numbers covers the coordinates themselves and relies on the first pass having
 * succeeded. Each failure becomes a MeshError holding raw numbers, and message() words them only
 * when asked. require_valid_mesh joins the two ends for callers that have no Result to return.
 */
#include "core/mesh/mesh_check.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

#include "core/mesh/materials.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::core {

namespace {

// The shift is done in 64 bits because 2^32 itself does not fit in 32. A mesh of exactly
// 4294967296 vertices still passes, its last index being 4294967295.
constexpr std::uint64_t kMostVertices = std::uint64_t{1} << 32;

// The first of the values that is not finite, as MeshError carries it.
template <std::size_t N>
MeshError not_finite(MeshError::Kind kind, const Mesh& mesh, std::uint64_t vertex,
                     const double (&values)[N]) {
  // The loop stops at the last value without testing it, so the caller must know that one value is
  // not finite. For (1, 2, NaN) it passes 0 and 1 and ends at 2, the z.
  std::uint64_t at = 0;
  while (at + 1 < N && std::isfinite(values[at])) ++at;
  // The index goes into `value`, from which coordinate() later finds the word; `limit` has no
  // meaning for these kinds and stays 0.
  MeshError error{kind, mesh.name, vertex, at, 0};
  error.element = mesh.element.text();
  error.number = support::shortest(values[at]);
  return error;
}

}  // namespace

// This and the next five builders fill the fields by position (kind, mesh, item, value, limit), so
// reordering the members of MeshError would silently swap numbers in the messages. `element` and
// `number` stay empty.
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

// Takes the whole mesh, not just its name, because the message also names the map element.
MeshError MeshError::position_not_finite(const Mesh& mesh, std::uint64_t vertex,
                                         const Point3& position) {
  const double values[] = {position.x, position.y, position.z};
  return not_finite(Kind::PositionNotFinite, mesh, vertex, values);
}

MeshError MeshError::uv_not_finite(const Mesh& mesh, std::uint64_t vertex, const Uv& uv) {
  const double values[] = {uv.u, uv.v};
  return not_finite(Kind::UvNotFinite, mesh, vertex, values);
}

// The range tests keep a hand-filled `value` from reading past the word lists; any other kind, or
// a value out of range, gives an empty word.
std::string_view MeshError::coordinate() const {
  constexpr std::string_view kPosition[] = {"x", "y", "z"};
  constexpr std::string_view kUv[] = {"u", "v"};
  if (kind == Kind::PositionNotFinite && value < 3) return kPosition[value];
  if (kind == Kind::UvNotFinite && value < 2) return kUv[value];
  return {};
}

std::string MeshError::message() const {
  // Only the two kinds about numbers that are not finite use this longer name; the structural ones
  // never have their element filled in.
  const std::string of = element.empty() ? support::format("mesh {}", mesh)
                                         : support::format("mesh {} (of {})", mesh, element);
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
    case Kind::PositionNotFinite:
      return support::format("vertex {} of {} has the {} {}", item, of, coordinate(), number);
    case Kind::UvNotFinite:
      return support::format("vertex {} of {} has the texture coordinate {} {}", item, of,
                             coordinate(), number);
  }
  // Reached only when `kind` holds a value outside the enumeration.
  return {};
}

// The order matters: the list lengths are compared first, so that the triangle loop can read
// triangle_slot[t] for every t. An empty mesh passes.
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
  // Within one triangle the indices are tested before its slot, so a bad slot on triangle 2 is
  // reported ahead of a bad index on triangle 5.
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
  // Every slot is tested, even one that no triangle draws with.
  for (std::size_t s = 0; s < mesh.slots.size(); ++s) {
    if (mesh.slots[s] >= kMaterialCount) {
      return support::fail(MeshError::row_past_materials(mesh.name, s, mesh.slots[s]));
    }
  }
  return {};
}

// Reads uvs[v] for every position without comparing the lengths, which is why check_mesh has to
// come first. A vertex with both a bad position and a bad uv is reported for its position.
support::Result<void, MeshError> check_mesh_numbers(const Mesh& mesh) {
  const auto finite = [](double a, double b) { return std::isfinite(a) && std::isfinite(b); };
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    const Point3& p = mesh.positions[v];
    if (!(finite(p.x, p.y) && std::isfinite(p.z))) [[unlikely]] {
      return support::fail(MeshError::position_not_finite(mesh, v, p));
    }
    const Uv& uv = mesh.uvs[v];
    if (!finite(uv.u, uv.v)) [[unlikely]] {
      return support::fail(MeshError::uv_not_finite(mesh, v, uv));
    }
  }
  return {};
}

void require_valid_mesh(const Mesh& mesh) {
  const auto checked = check_mesh(mesh);
  if (!checked) {
    // The message is a temporary that lives until the end of this full expression, so the pointer
    // is valid only during the call.
    support::raise_internal_fault(checked.error().message().c_str(), __FILE__, __LINE__);
  }
}

}  // namespace korvane::core
