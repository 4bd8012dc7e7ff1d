/*
 * Writes the meshes as one OBJ text, grouped by area word, with road surfaces opened where
 * crosswalks lie. Both public writers go through write_navigation and differ in whether the
 * ObjWriter has a sink or gathers pieces. A first pass cuts the roads and counts vertices, which
 * fixes each object's first index; a second pass can then make the texts on several threads while
 * this thread writes them in order. The crosswalk quads come last, because they continue from the
 * final vertex count.
 */
#include "carla/obj_navigation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <optional>
#include <variant>

#include "core/geometry/curve.hpp"
#include "support/threads.hpp"

namespace korvane::carla {

namespace {

using core::Mesh;
using core::MeshKind;
using core::Point3;

constexpr std::string_view kHeader = "# Written by korvane for CARLA's navigation builder.\n";
constexpr double kSameText = 1e-9;
constexpr double kVerticalReach = 2.0;

struct Group {
  int rank;               // written in ascending rank; -1: never written
  std::string_view word;  // the material word
};

// The rank both orders the file and, as 2, marks the kinds that cut_for may cut, so renumbering
// the groups means changing that test too. A kind without a case here falls through to -1 and is
// left out.
Group group_of(MeshKind kind) {
  switch (kind) {
    case MeshKind::Curb:
    case MeshKind::Building:
    case MeshKind::TrafficLight:
    case MeshKind::TrafficSign:
      return {0, "block"};
    case MeshKind::Ground:
      return {1, "grass"};
    case MeshKind::Road:
    case MeshKind::Gutter:
      return {2, "road"};
    case MeshKind::Sidewalk:
      return {3, "sidewalk"};
    case MeshKind::Marking:
      break;
  }
  return {-1, ""};
}

// Needs at least one point, since the first one seeds both corners; cut_for checks for an empty
// mesh before calling.
Bounds3 bounds_of(std::span<const Point3> points) {
  Bounds3 b{points[0], points[0]};
  for (const Point3& p : points) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

double gap(const Point3& a, const Point3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

// Drops each point within 1e-9 of the one kept before it, then the last when it meets the
// first.
Ring cleaned(const Ring& points) {
  Ring out;
  out.reserve(points.size());
  for (const Point3& p : points) {
    if (out.empty() || gap(out.back(), p) > kSameText) out.push_back(p);
  }
  // A ring A B C A becomes A B C. The size test keeps a lone point from being dropped as a repeat
  // of itself.
  if (out.size() > 1 && gap(out.back(), out.front()) <= kSameText) out.pop_back();
  return out;
}

// The part of `piece` on one side of the line a -> b: side values <= 0 (outside) or >= 0.
Ring clip(const Ring& piece, const Point3& a, const Point3& b, bool outside) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  // Positive to the left of a -> b, negative to the right, with height ignored. For a = (0, 0), b
  // = (10, 0) and p = (3, 2) it is 10 * 2 - 0 * 3 = 20. Along a counter-clockwise quad, left is
  // the inside.
  const auto side = [&](const Point3& p) { return dx * (p.y - a.y) - dy * (p.x - a.x); };
  // A point on the line belongs to both sides, so the two parts of a piece share the cut edge and
  // leave no gap.
  const auto kept = [&](double s) { return outside ? s <= 0 : s >= 0; };
  Ring out;
  for (std::size_t k = 0; k < piece.size(); ++k) {
    const Point3& p = piece[k];
    const Point3& q = piece[(k + 1) % piece.size()];
    const double sp = side(p);
    const double sq = side(q);
    if (kept(sp)) out.push_back(p);
    if (kept(sp) != kept(sq)) {
      // One end is kept and the other is not, so sp and sq differ and the division is defined.
      // With sp = 20 and sq = -5, t is 0.8. The height is interpolated as well, which keeps the
      // new point on the edge in space. When p itself lies on the line, t is 0 and the point
      // repeats p, which cleaned() then removes.
      const double t = sp / (sp - sq);
      out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)});
    }
  }
  return cleaned(out);
}

// A road mesh cut open under the crosswalks: its own positions and triangles.
struct CutRoad {
  std::vector<Point3> positions;
  std::vector<core::Triangle> triangles;
};

// The mesh with every triangle cut by the quads it overlaps, each piece a fan of new points.
CutRoad cut_road(const Mesh& mesh, std::span<const CrosswalkQuad* const> quads) {
  CutRoad cut;
  std::vector<Point3>& positions = cut.positions;
  std::vector<core::Triangle>& triangles = cut.triangles;
  positions.reserve(mesh.positions.size());
  triangles.reserve(mesh.triangles.size());
  std::vector<Ring> rings;
  std::vector<Ring> next;
  for (const core::Triangle& t : mesh.triangles) {
    const Ring corners{mesh.positions[t[0]], mesh.positions[t[1]], mesh.positions[t[2]]};
    // The whole triangle's box serves for all its pieces, since cutting does not make them reach
    // further.
    const Bounds3 box = bounds_of(corners);
    rings.assign(1, corners);
    // Each quad cuts the rings the one before it left, so overlapping crosswalks both take their
    // part. A triangle wholly under a quad ends with no rings and writes nothing.
    for (const CrosswalkQuad* quad : quads) {
      if (!boxes_overlap(box, quad->bounds)) continue;
      next.clear();
      for (const Ring& ring : rings) {
        for (Ring& piece : subtract_quad(ring, quad->ring)) next.push_back(std::move(piece));
      }
      rings.swap(next);
    }
    for (const Ring& ring : rings) {
      const std::uint32_t p = core::vertex_base(positions.size(), ring.size());
      positions.insert(positions.end(), ring.begin(), ring.end());
      // A fan fits because a triangle cut by straight lines leaves convex pieces, and clipping
      // keeps the corner order, so the faces keep their winding. Five corners from vertex 10 give
      // (10, 11, 12), (10, 12, 13) and (10, 13, 14).
      for (std::uint32_t k = 1; k + 1 < ring.size(); ++k) triangles.push_back({p, p + k, p + k + 1});
    }
  }
  return cut;
}

// A road mesh cut under the crosswalks its bounds overlap; none for any other mesh, or a road
// that overlaps none.
std::optional<CutRoad> cut_for(const Mesh& mesh, std::span<const CrosswalkQuad> quads) {
  if (group_of(mesh.kind).rank != 2 || mesh.positions.empty()) return std::nullopt;
  std::vector<const CrosswalkQuad*> selected;
  // The mesh's own bounds sort out distant crosswalks once, before any triangle is looked at.
  const Bounds3 box = bounds_of(mesh.positions);
  for (const CrosswalkQuad& quad : quads) {
    if (boxes_overlap(box, quad.bounds)) selected.push_back(&quad);
  }
  if (selected.empty()) return std::nullopt;
  return cut_road(mesh, selected);
}

}  // namespace

std::vector<CrosswalkQuad> crosswalk_quads(const core::Map& map) {
  std::vector<CrosswalkQuad> quads;
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::CrosswalkObject>(object.kind)) continue;
    const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
    if (!band) continue;
    CrosswalkQuad quad;
    quad.id = std::string(object.id.text());
    // Only the ends of the band's edges are used, so a curved band becomes a straight-sided quad.
    quad.corners = {core::Curve::start(band->left), core::Curve::end(band->left),
                    core::Curve::end(band->right), core::Curve::start(band->right)};
    // The sum is positive for corners that run counter-clockwise. A left edge from (0, 3) to (10,
    // 3) and a right edge from (0, 0) to (10, 0) give -30 - 30 + 0 + 0 = -60, so `ring` is
    // reversed; `corners` keeps its order for the written object.
    double twice_area = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const Point3& p = quad.corners[i];
      const Point3& q = quad.corners[(i + 1) % 4];
      twice_area += p.x * q.y - q.x * p.y;
    }
    quad.ring = quad.corners;
    if (twice_area < 0) std::reverse(quad.ring.begin(), quad.ring.end());
    quad.bounds = bounds_of(quad.corners);
    quads.push_back(std::move(quad));
  }
  return quads;
}

// Boxes that merely touch in plan do not overlap. In height, a flat road at 0 meets a crosswalk at
// 1.9 but not one at 2.0, so a crosswalk on a bridge well above leaves the road below whole.
bool boxes_overlap(const Bounds3& a, const Bounds3& b) {
  return a.max.x > b.min.x && b.max.x > a.min.x && a.max.y > b.min.y && b.max.y > a.min.y &&
         a.max.z > b.min.z - kVerticalReach && b.max.z + kVerticalReach > a.min.z;
}

// Each edge splits off what lies beyond it, and the rest goes on to the next edge, so the pieces
// do not overlap. A 10 by 10 square around a 2 by 2 quad with corners (4, 4) and (6, 6) gives
// areas 40, 24, 24 and 8, in all 96. What is left after the fourth edge lies under the quad and is
// dropped.
std::vector<Ring> subtract_quad(const Ring& polygon, std::span<const Point3, 4> quad) {
  std::vector<Ring> outside;
  Ring piece = polygon;
  for (std::size_t i = 0; i < 4; ++i) {
    const Point3& a = quad[i];
    const Point3& b = quad[(i + 1) % 4];
    Ring out = clip(piece, a, b, true);
    if (out.size() >= 3) outside.push_back(std::move(out));
    piece = clip(piece, a, b, false);
    // Nothing with an area is left inside, so the later edges have nothing to split.
    if (piece.size() < 3) break;
  }
  return outside;
}

namespace {

constexpr std::size_t kObjectsPerRun = 64;  // objects a thread takes at once

// Items [0, count) made in runs on several threads by `make(i)` and handed to `take(i, made)`
// in order on this thread, `cancellation` asked after each; false when it said stop, or when
// `take` gave false (it ends the items there).
template <class Made, class Make, class Take>
bool objects_in_runs(std::size_t count, support::Cancellation* cancellation, const Make& make,
                     const Take& take) {
  struct Run {
    std::size_t begin = 0;
    std::vector<Made> made;
  };
  bool stopped = false;
  support::runs_in_order<Run>(
      count, kObjectsPerRun,
      [&](std::size_t begin, std::size_t end) {
        Run run{begin, {}};
        run.made.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) run.made.push_back(make(i));
        return run;
      },
      [&](Run& run) {
        for (std::size_t k = 0; k < run.made.size(); ++k) {
          // The run's begin turns a place in the run into the item's index: place 3 of the run
          // from 64 is item 67.
          if (!take(run.begin + k, run.made[k])) {
            stopped = true;
            return false;
          }
          if (cancellation && cancellation->stop_requested()) {
            stopped = true;
            return false;
          }
        }
        return true;
      });
  return !stopped;
}

// The objects into `writer`; false when `cancellation` said stop (asked after each object) or
// an object was refused (`writer.refused`). The roads are cut first and every object's first
// vertex counted, in runs on several threads; then the objects' texts are made in runs and
// written in order.
bool write_navigation(ObjWriter& writer, std::span<const Mesh* const> meshes,
                      const core::Map& map, support::Cancellation* cancellation) {
  const std::vector<CrosswalkQuad> quads = crosswalk_quads(map);
  std::vector<std::size_t> order;
  order.reserve(meshes.size());
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    if (group_of(meshes[i]->kind).rank >= 0) order.push_back(i);
  }
  // Stable, so meshes of one rank stay in the order they were given in.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return group_of(meshes[a]->kind).rank < group_of(meshes[b]->kind).rank;
  });

  obj_write_text(writer, std::string(kHeader));
  std::vector<std::optional<CutRoad>> cuts(order.size());
  std::vector<std::uint64_t> bases(order.size());
  const bool cut = objects_in_runs<std::optional<CutRoad>>(
      order.size(), cancellation, [&](std::size_t k) { return cut_for(*meshes[order[k]], quads); },
      [&](std::size_t k, std::optional<CutRoad>& made) {
        cuts[k] = std::move(made);
        // Uses the cut road's count where there is one, as those are the vertices written. Objects
        // of 4, 6 and 3 vertices get bases 0, 4 and 10 and leave the count at 13. Faces count from
        // 1 through the whole file, so the second object's vertex 0 is written as 5.
        bases[k] = writer.vertices_written;
        writer.vertices_written +=
            cuts[k] ? cuts[k]->positions.size() : meshes[order[k]]->positions.size();
        return true;
      });
  if (!cut) return false;
  const bool written = objects_in_runs<support::Result<std::string, core::MeshError>>(
      order.size(), cancellation,
      [&](std::size_t k) {
        const Mesh& mesh = *meshes[order[k]];
        const std::string_view word = group_of(mesh.kind).word;
        if (cuts[k]) {
          return obj_object_text(mesh, cuts[k]->positions, cuts[k]->triangles, word, bases[k]);
        }
        return obj_object_text(mesh, mesh.positions, mesh.triangles, word, bases[k]);
      },
      [&](std::size_t k, support::Result<std::string, core::MeshError>& text) {
        if (!text) {
          writer.refused = std::move(text).error();
          return false;
        }
        obj_write_text(writer, std::move(text).value());
        // This object's text is out and later bases are already fixed, so the cut copy can be
        // freed now.
        cuts[k].reset();
        return true;
      });
  if (!written) return false;
  static constexpr std::array<core::Triangle, 2> kQuadFaces{{{0, 1, 2}, {0, 2, 3}}};
  for (const CrosswalkQuad& quad : quads) {
    // The kind does not choose the area here, as the word is passed directly. obj_write_object
    // advances the vertex count itself and does nothing once an object has been refused.
    Mesh walk = Mesh::make(quad.id, MeshKind::Road, {0});
    walk.add_triangles(quad.corners, kQuadFaces, {}, 0);
    obj_write_object(writer, walk, walk.positions, walk.triangles, "crosswalk");
  }
  return !writer.refused;
}

// Holds pointers, so the meshes behind both spans must outlive the list.
std::vector<const Mesh*> mesh_list(std::span<const Mesh> meshes, std::span<const Mesh> more) {
  std::vector<const Mesh*> list;
  list.reserve(meshes.size() + more.size());
  for (const Mesh& mesh : meshes) list.push_back(&mesh);
  for (const Mesh& mesh : more) list.push_back(&mesh);
  return list;
}

}  // namespace

ObjWriter obj_navigation_mesh(std::span<const Mesh> meshes, const core::Map& map) {
  ObjWriter writer;
  // The returned bool is dropped because a refusal stays readable in the writer's `refused`.
  write_navigation(writer, mesh_list(meshes, {}), map, nullptr);
  return writer;
}

support::Result<void, exports::ExportError> write_obj_navigation_mesh(
    support::TextSink& out, std::string_view file, std::span<const Mesh> meshes,
    std::span<const Mesh> more, const core::Map& map, support::Cancellation* cancellation) {
  ObjWriter writer;
  writer.sink = &out;
  if (write_navigation(writer, mesh_list(meshes, more), map, cancellation)) return {};
  // Tested first, because without a refusal a false result can only have come from the
  // cancellation. Text already given to `out` is not taken back here.
  if (writer.refused) return support::fail(mesh_number_refusal(file, *writer.refused));
  return support::fail(exports::ExportError::stopped());
}

}  // namespace korvane::carla
