#include "carla/obj_writer.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mesh/mesh_check.hpp"
#include "support/fault.hpp"
#include "support/number.hpp"

namespace korvane::carla {

namespace {

// "v 0.0000 0.0000 -0.0000\n" is 24 bytes; "f 1 2 3\n" is 8 and grows with the indices.
constexpr std::size_t kVertexLineGuess = 32;
constexpr std::size_t kFaceLineGuess = 24;

// A coordinate as the text gives it ("-12.3456"), in units of its last decimal: none when its
// digits do not fit 64 bits.
std::optional<std::int64_t> written_units(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  int digits = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') continue;
    if (++digits > 18) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

using Units = std::array<std::int64_t, 3>;

// Whether the three vertices, as the file writes them, stand on one line: the face has no
// area at the file's precision, however much it had before its numbers were rounded.
bool collapsed(const Units& a, const Units& b, const Units& c) {
  using Wide = __int128;
  const Wide u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const Wide v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  return u[1] * v[2] == u[2] * v[1] && u[2] * v[0] == u[0] * v[2] && u[0] * v[1] == u[1] * v[0];
}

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
  // Each vertex as written, to leave out the faces the four decimals collapse.
  std::vector<std::optional<Units>> written;
  written.reserve(positions.size());
  for (const core::Point3& p : positions) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) [[unlikely]] {
      const auto vertex = static_cast<std::uint64_t>(&p - positions.data());
      return support::fail(core::MeshError::position_not_finite(mesh, vertex, p));
    }
    out += "v";
    Units units{};
    bool held = true;
    const double coordinates[3] = {p.x, p.z, -p.y};
    for (int k = 0; k < 3; ++k) {
      out += ' ';
      const std::size_t from = out.size();
      support::append_fixed(out, coordinates[k], 4);
      const auto value = written_units(std::string_view(out).substr(from));
      held = held && value.has_value();
      units[k] = value.value_or(0);
    }
    out += '\n';
    written.push_back(held ? std::optional<Units>(units) : std::nullopt);
  }
  out += "usemtl ";
  out += material;
  out += '\n';
  for (const core::Triangle& t : triangles) {
    const auto& a = written[t[0]];
    const auto& b = written[t[1]];
    const auto& c = written[t[2]];
    if (a && b && c && collapsed(*a, *b, *c)) continue;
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
