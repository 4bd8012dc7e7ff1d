#include "carla/terrain/terrain_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

#include "carla/carla_names.hpp"
#include "carla/terrain/terrain_indexes.hpp"
#include "carla/terrain/terrain_input.hpp"
#include "core/geometry/rings.hpp"
#include "core/mesh/materials.hpp"
#include "support/geometry/cdt.hpp"
#include "support/threads.hpp"

namespace korvane::carla {

using core::Point3;
using support::Cdt;
using support::CdtVertex;
using support::CdtWalkStep;

namespace {

constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint8_t kOnRing = 1;
constexpr std::size_t kFacesPerRun = 8192;  // faces a thread takes at once

struct MaterialGroup {
  std::vector<Point3> positions;
  std::vector<std::uint32_t> remap;  // per triangulation vertex: its position here, or kUnset
  std::uint32_t material = core::kMaterialTerrainGrass;
  std::vector<core::Triangle> triangles;
};

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The ring edges, each split where it crosses an earlier constraint, the crossing's height
// taken along the edge being added.
void add_ring(Cdt& cdt, const std::vector<Point3>& ring) {
  std::vector<std::pair<std::uint32_t, Point3>> accepted;
  for (const Point3& p : ring) {
    const auto handle = cdt.insert({p.x, p.y, p.z, kOnRing});
    if (handle) accepted.emplace_back(*handle, p);
  }
  const std::size_t n = accepted.size();
  if (n < 2) return;
  // The edge being added, which the crossing data reads: one function for the whole ring.
  struct Edge {
    Point3 a, b;
    double dx = 0, dy = 0, d2 = 0;
  } edge;
  const Cdt::CrossingData crossing = [&edge](double x, double y) {
    const Edge& e = edge;
    double t = 0;
    if (!(e.d2 < 1e-18)) {
      t = std::clamp(((x - e.a.x) * e.dx + (y - e.a.y) * e.dy) / e.d2, 0.0, 1.0);
    }
    return CdtVertex{x, y, e.a.z + t * (e.b.z - e.a.z), kOnRing};
  };
  for (std::size_t k = 0; k < n; ++k) {
    const auto& [va, a] = accepted[k];
    const auto& [vb, b] = accepted[(k + 1) % n];
    if (va == vb || (n == 2 && k == 1)) continue;
    const double dx = b.x - a.x, dy = b.y - a.y;
    edge = {a, b, dx, dy, dx * dx + dy * dy};
    // A crossing vertex beyond the triangulator's limit leaves the rest of this edge out.
    (void)cdt.insert_constraint_splitting(va, vb, crossing);
  }
}

// The line's segments that cross no constraint, as constraints. A line vertex that lands on a
// ring vertex (`on_ring`, by handle) leaves it marked as on a ring, so the faces inside the
// road surface round it are still left out.
void add_line(Cdt& cdt, const std::vector<Point3>& line, const std::vector<bool>& on_ring) {
  std::uint32_t before = support::kNoVertex;
  for (const Point3& p : line) {
    const auto handle = cdt.insert({p.x, p.y, p.z, 0});
    if (!handle) {
      before = support::kNoVertex;
      continue;
    }
    const std::uint32_t v = *handle;
    if (v < on_ring.size() && on_ring[v]) (void)cdt.insert({p.x, p.y, p.z, kOnRing}, v);
    if (before != support::kNoVertex && before != v) {
      const std::vector<CdtWalkStep> steps = cdt.walk(before, v);
      const bool crosses = std::any_of(steps.begin(), steps.end(), [](const CdtWalkStep& s) {
        return s.kind == CdtWalkStep::Kind::Crossed && s.constraint;
      });
      if (!crosses) cdt.insert_constraint(before, v);
    }
    before = v;
  }
}

std::uint32_t face_material(std::span<const core::SurfaceOutline> outlines,
                            const OutlineIndex& outlines_at, const TinGround* tin,
                            std::span<const CdtVertex> vertices, const support::CdtFace& face) {
  const CdtVertex& p = vertices[face[0]];
  const CdtVertex& q = vertices[face[1]];
  const CdtVertex& r = vertices[face[2]];
  const double cx = p.x / 3 + q.x / 3 + r.x / 3;
  const double cy = p.y / 3 + q.y / 3 + r.y / 3;
  if (p.outline == kOnRing && q.outline == kOnRing && r.outline == kOnRing &&
      inside_any_outline(outlines, outlines_at, cx, cy)) {
    return kUnset;
  }
  return tin ? land_cover_material(*tin, cx, cy) : core::kMaterialTerrainGrass;
}

}  // namespace

std::uint32_t land_cover_material(const TinGround& ground, double x, double y) {
  for (auto cover = ground.covers.rbegin(); cover != ground.covers.rend(); ++cover) {
    if (!cover->ring.empty() && core::point_in_ring({x, y}, cover->ring)) return cover->material;
  }
  return core::kMaterialTerrainGrass;
}

std::optional<core::Mesh> build_terrain_mesh(std::span<const core::SurfaceOutline> outlines,
                                             const GroundSource* ground, std::string_view map_name,
                                             core::MeshNumbers& numbers, double clearance,
                                             support::Cancellation* cancellation,
                                             const OutlineIndexes* indexes,
                                             RingsAhead* rings) {
  const auto stop = [cancellation] { return cancellation && cancellation->stop_requested(); };
  const auto stopped = [cancellation] {
    return cancellation && cancellation->stop_requested_now();
  };
  if (outlines.empty()) return std::nullopt;
  const auto* tin = ground ? std::get_if<TinGround>(ground) : nullptr;
  std::optional<OutlineIndexes> own;
  if (indexes == nullptr) indexes = &own.emplace(outline_indexes(outlines, clearance));
  TerrainInput input = prepare_terrain_input(outlines, *indexes, ground, clearance, cancellation,
                                             tin ? nullptr : rings);
  if (stopped()) return std::nullopt;

  std::vector<CdtVertex> points;
  points.reserve(input.ground.size());
  for (const Point3& p : input.ground) {
    if (finite(p)) points.push_back({p.x, p.y, p.z, 0});
  }
  input.ground = {};
  Cdt cdt;
  if (!points.empty()) {
    auto loaded = Cdt::load(points);
    if (!loaded) return std::nullopt;
    cdt = std::move(*loaded);
  }
  points = {};
  if (stopped()) return std::nullopt;

  // Every line vertex, most of them new: room for them all at once, so the triangulation is
  // never moved while it grows to several times its loaded size.
  std::size_t line_vertices = 0;
  for (const std::vector<Point3>& line : input.lines) line_vertices += line.size();
  cdt.reserve(line_vertices);
  for (std::size_t l = 0; l < input.ring_count; ++l) {
    add_ring(cdt, input.lines[l]);
    if (stop()) return std::nullopt;
  }
  std::vector<bool> on_ring(cdt.vertex_count(), false);
  for (std::uint32_t v = 0; v < cdt.vertex_count(); ++v) {
    on_ring[v] = cdt.vertices()[v].outline == kOnRing;
  }
  for (std::size_t l = input.ring_count; l < input.lines.size(); ++l) {
    add_line(cdt, input.lines[l], on_ring);
    if (stop()) return std::nullopt;
  }

  const OutlineIndex& outlines_at = indexes->outlines;
  // The faces and the vertices taken out and the triangulation dropped before the groups are
  // made: its triangles are no longer needed where the terrain takes the most memory.
  std::vector<support::CdtFace> faces;
  faces.reserve(cdt.face_count());
  for (auto cursor = cdt.faces(); const auto face = cursor.next();) faces.push_back(*face);
  const std::vector<CdtVertex> vertex_list = std::move(cdt).take_vertices();
  const std::span<const CdtVertex> vertices = vertex_list;
  // Each face's material, or kUnset for a face inside a road surface, asked in runs on several
  // threads; each run's faces then grouped here in order.
  struct FaceRun {
    std::size_t begin = 0;
    std::vector<std::uint32_t> materials;
  };
  std::vector<MaterialGroup> groups;
  bool stopped_in_faces = false;
  const auto group_faces = [&](FaceRun& run) {
    for (std::size_t k = 0; k < run.materials.size(); ++k) {
      const std::uint32_t material = run.materials[k];
      if (material == kUnset) continue;
      const support::CdtFace& face = faces[run.begin + k];
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const MaterialGroup& g) { return g.material == material; });
      if (group == groups.end()) {
        groups.push_back({{}, std::vector<std::uint32_t>(vertices.size(), kUnset), material, {}});
        group = std::prev(groups.end());
      }
      core::Triangle triangle{};
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t v = face[c];
        if (group->remap[v] == kUnset) {
          group->remap[v] = static_cast<std::uint32_t>(group->positions.size());
          group->positions.push_back({vertices[v].x, vertices[v].y, vertices[v].z});
        }
        triangle[c] = group->remap[v];
      }
      group->triangles.push_back(triangle);
      if (stop()) {
        stopped_in_faces = true;
        return false;
      }
    }
    return true;
  };
  support::runs_in_order<FaceRun>(
      faces.size(), kFacesPerRun,
      [&](std::size_t begin, std::size_t end) {
        FaceRun run{begin, {}};
        run.materials.reserve(end - begin);
        for (std::size_t f = begin; f < end; ++f) {
          run.materials.push_back(face_material(outlines, outlines_at, tin, vertices, faces[f]));
        }
        return run;
      },
      group_faces);
  if (stopped_in_faces) return std::nullopt;
  if (groups.empty()) return std::nullopt;
  std::stable_sort(groups.begin(), groups.end(), [](const MaterialGroup& a, const MaterialGroup& b) {
    return a.material == core::kMaterialTerrainGrass && b.material != core::kMaterialTerrainGrass;
  });

  const std::uint64_t number = numbers.next(core::MeshKind::Ground);
  core::Mesh mesh = core::Mesh::make(mesh_name(map_name, core::MeshKind::Ground, number),
                                     core::MeshKind::Ground, {groups.front().material});
  for (const MaterialGroup& group : groups) {
    auto slot = std::find(mesh.slots.begin(), mesh.slots.end(), group.material);
    if (slot == mesh.slots.end()) {
      mesh.slots.push_back(group.material);
      slot = std::prev(mesh.slots.end());
    }
    mesh.add_planar(group.positions, group.triangles,
                    static_cast<std::uint32_t>(slot - mesh.slots.begin()));
  }
  return mesh;
}

}  // namespace korvane::carla
