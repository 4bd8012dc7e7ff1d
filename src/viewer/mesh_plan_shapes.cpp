/*
 * Sorts a mesh's polygons into closed and open components and flattens both to x and y. Vertices
 * are welded first, then each edge between welded numbers is counted, and polygons meeting at an
 * edge are joined. The edge map is the shared state: mesh_plan_shapes fills in the counts and
 * outline_rings then marks edges as walked, so the counting must be complete before the walk. A
 * closed component has no edge met once, so it gives faces and no outline.
 */
#include "viewer/mesh_plan_shapes.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "support/disjoint_sets.hpp"

namespace korvane::viewer {

namespace {

using WeldKey = std::array<std::int64_t, 3>;
using EdgeKey = std::pair<std::size_t, std::size_t>;  // welded numbers, smaller first

// Rounding decides the weld, not distance: 1.4 and 1.6 micrometres become 1 and 2 and stay apart,
// though 0.6 and 1.4 both become 1.
std::int64_t micrometres(double metres) { return fbx_identifier(std::round(metres * 1e6)); }

struct Welded {
  std::vector<std::size_t> of_vertex;     // vertex -> welded number
  std::vector<std::size_t> first_vertex;  // welded number -> its lowest vertex
};

// Numbers are handed out in order of first appearance, so the size of first_vertex is the next
// free one. Vertices A, B and a copy of A give of_vertex 0, 1, 0 and first_vertex 0, 1.
Welded weld(const std::vector<core::Point3>& vertices) {
  Welded welded;
  welded.of_vertex.reserve(vertices.size());
  std::map<WeldKey, std::size_t> numbers;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const core::Point3& v = vertices[i];
    const WeldKey key{micrometres(v.x), micrometres(v.y), micrometres(v.z)};
    const auto [found, added] = numbers.try_emplace(key, welded.first_vertex.size());
    if (added) welded.first_vertex.push_back(i);
    welded.of_vertex.push_back(found->second);
  }
  return welded;
}

struct EdgeUse {
  std::size_t count = 0;
  std::size_t polygon = 0;  // the polygon that met it first
  bool walked = false;
};

Point plan_point(const core::Point3& v) { return {v.x, v.y}; }

// The rings along the edges met once, walked from each welded vertex in ascending number,
// always taking the first neighbour (in the order the edges were added) not walked yet.
std::vector<std::vector<Point>> outline_rings(const FbxMesh& mesh, const Welded& welded,
                                              std::map<EdgeKey, EdgeUse>& edges) {
  const std::size_t count = welded.first_vertex.size();
  std::vector<std::vector<std::size_t>> neighbours(count);
  // The map is ordered by key, so each vertex's neighbours end up in ascending order and the rings
  // come out the same on every run.
  for (const auto& [key, use] : edges) {
    if (use.count != 1) continue;
    neighbours[key.first].push_back(key.second);
    neighbours[key.second].push_back(key.first);
  }
  // Walked edges stay walked, so each vertex's search resumes where its last one stopped.
  std::vector<std::size_t> cursor(count, 0);
  const auto next_neighbour = [&](std::size_t v) -> std::optional<std::size_t> {
    while (cursor[v] < neighbours[v].size()) {
      const std::size_t n = neighbours[v][cursor[v]];
      // Keys hold the smaller number first, so the lookup must order the pair too. It finds an
      // entry for certain, because the neighbour lists were built from this map.
      EdgeUse& use = edges.find({std::min(v, n), std::max(v, n)})->second;
      if (!use.walked) {
        use.walked = true;
        return n;
      }
      ++cursor[v];
    }
    return std::nullopt;
  };

  std::vector<std::vector<Point>> rings;
  for (std::size_t start = 0; start < count; ++start) {
    // Several rings can touch at one vertex, so the same start is tried until it has no unwalked
    // edge left.
    while (true) {
      std::optional<std::size_t> current = next_neighbour(start);
      if (!current) break;
      std::vector<std::size_t> ring{start};
      while (*current != start && ring.size() <= mesh.vertices.size()) {
        ring.push_back(*current);
        current = next_neighbour(*current);
        // A walk that runs out of edges before returning to its start keeps the vertices it has
        // gathered.
        if (!current) break;
      }
      // Fewer than three points enclose nothing. Their edges stay walked, so the loop still moves
      // on.
      if (ring.size() < 3) continue;
      std::vector<Point> points;
      points.reserve(ring.size());
      for (const std::size_t w : ring) {
        points.push_back(plan_point(mesh.vertices[welded.first_vertex[w]]));
      }
      rings.push_back(std::move(points));
    }
  }
  return rings;
}

}  // namespace

MeshPlanShapes mesh_plan_shapes(const FbxMesh& mesh) {
  const Welded welded = weld(mesh.vertices);
  std::map<EdgeKey, EdgeUse> edges;
  support::DisjointSets components(mesh.polygons.size());  // joined through shared edges
  for (std::size_t p = 0; p < mesh.polygons.size(); ++p) {
    const std::vector<std::size_t>& polygon = mesh.polygons[p];
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const std::size_t a = welded.of_vertex[polygon[i]];
      const std::size_t b = welded.of_vertex[polygon[(i + 1) % polygon.size()]];
      // Both ends welded into one vertex make an edge of no length; counted, it could make a
      // closed solid look open.
      if (a == b) continue;
      // The entry remembers the first polygon to use the edge, and each later one is joined to
      // that polygon, however many share it.
      auto [found, added] = edges.try_emplace({std::min(a, b), std::max(a, b)}, EdgeUse{0, p});
      ++found->second.count;
      if (!added) components.join(p, found->second.polygon);
    }
  }

  // This needs a pass of its own, because a component's root may change until the last join is
  // done.
  std::vector<bool> open(mesh.polygons.size(), false);
  for (const auto& [key, use] : edges) {
    if (use.count == 1) open[components.root(use.polygon)] = true;
  }

  MeshPlanShapes shapes;
  for (std::size_t p = 0; p < mesh.polygons.size(); ++p) {
    if (open[components.root(p)]) continue;
    std::vector<Point> ring;
    ring.reserve(mesh.polygons[p].size());
    for (const std::size_t v : mesh.polygons[p]) ring.push_back(plan_point(mesh.vertices[v]));
    shapes.faces.push_back(std::move(ring));
  }
  shapes.outlines = outline_rings(mesh, welded, edges);
  return shapes;
}

}  // namespace korvane::viewer
