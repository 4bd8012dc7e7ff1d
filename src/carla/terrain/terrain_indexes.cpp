#include "carla/terrain/terrain_indexes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/grid_cells.hpp"

namespace korvane::carla {

namespace {

// Below this squared length an edge is measured from its start.
constexpr double kNoLength2 = 1e-18;
// A squared plan distance above this many squared limits is beyond the limit whatever the
// rounding of either.
constexpr double kClearlyBeyond = 1.0201;  // 1.01 squared
// A vertex not passed over so lies within this many limits along each axis, with room to spare.
constexpr double kClearlyBeyondReach = 1.02;

std::int64_t step(std::int64_t i, std::int64_t by) {
  if (by < 0) return i == std::numeric_limits<std::int64_t>::min() ? i : i - 1;
  return i == std::numeric_limits<std::int64_t>::max() ? i : i + 1;
}

// The nine cells round the one holding (x, y); fewer at the ends of the cell numbers.
core::CellRange around(double x, double y, double cell) {
  const std::int64_t i = core::grid_cell_index(x, cell);
  const std::int64_t j = core::grid_cell_index(y, cell);
  return {step(i, -1), step(i, 1), step(j, -1), step(j, 1)};
}

core::CellRange at(double x, double y, double cell) {
  const std::int64_t i = core::grid_cell_index(x, cell);
  const std::int64_t j = core::grid_cell_index(y, cell);
  return {i, i, j, j};
}

}  // namespace

OutlineIndex outline_index(std::span<const SurfaceOutline> outlines) {
  OutlineIndex index(kOutlineCell);
  for (std::size_t k = 0; k < outlines.size(); ++k) {
    const core::PlanBounds& b = outlines[k].bounds;
    index.insert(k, b.min_x, b.min_y, b.max_x, b.max_y);
  }
  return index;
}

OutlineIndexes outline_indexes(std::span<const SurfaceOutline> outlines, double clearance) {
  return {outline_index(outlines), edge_index(outlines, clearance)};
}

std::optional<EdgeIndex> edge_index(std::span<const SurfaceOutline> outlines, double clearance) {
  if (!(clearance > 0)) return std::nullopt;
  EdgeIndex index(std::fmax(clearance, 1.0));
  for (std::size_t k = 0; k < outlines.size(); ++k) {
    const std::vector<core::PlanPoint>& ring = outlines[k].ring2d;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
      const core::PlanPoint a = ring[i];
      const core::PlanPoint b = ring[(i + 1) % n];
      index.insert({a, b, k, i, (i + 1) % n}, std::fmin(a.x, b.x), std::fmin(a.y, b.y),
                   std::fmax(a.x, b.x), std::fmax(a.y, b.y));
    }
  }
  return index;
}

VertexIndex vertex_index() { return VertexIndex(kVertexCell); }

void insert_vertex(VertexIndex& index, VertexRef item, double x, double y) {
  index.insert(item, x, y);
}

bool inside_any_outline(std::span<const SurfaceOutline> outlines, const OutlineIndex& index,
                        double x, double y) {
  bool inside = false;
  index.visit(at(x, y, index.cell()), [&](std::size_t k) {
    if (inside) return;
    const SurfaceOutline& outline = outlines[k];
    const core::PlanBounds& b = outline.bounds;
    if (x < b.min_x || x > b.max_x || y < b.min_y || y > b.max_y) return;
    if (outline.ring2d.empty()) return;
    inside = core::point_in_ring(core::PlanPoint{x, y}, outline.ring2d);
  });
  return inside;
}

bool near_outline_edge(const EdgeIndex& index, double x, double y, double limit2,
                       std::optional<std::pair<std::size_t, std::size_t>> owner) {
  bool near = false;
  index.visit(around(x, y, index.cell()), [&](const OutlineEdge& edge) {
    if (near) return;
    if (owner && edge.outline == owner->first &&
        (edge.from == owner->second || edge.to == owner->second)) {
      return;
    }
    const double dx = edge.end.x - edge.start.x;
    const double dy = edge.end.y - edge.start.y;
    const double dd = dx * dx + dy * dy;
    const double t =
        dd < kNoLength2
            ? 0.0
            : std::clamp(((x - edge.start.x) * dx + (y - edge.start.y) * dy) / dd, 0.0, 1.0);
    const double ex = edge.start.x + t * dx - x;
    const double ey = edge.start.y + t * dy - y;
    near = ex * ex + ey * ey < limit2;
  });
  return near;
}

std::optional<std::size_t> find_snap_vertex(const VertexIndex& index,
                                            std::span<const core::Point3> line_vertices,
                                            double x, double y, double limit) {
  std::optional<std::size_t> found;
  // Of the nine cells, those a vertex that passes can lie in (one, mostly, for a limit well
  // under the cell); they are walked in the same order, so the first met is the same.
  core::CellRange cells = around(x, y, index.cell());
  const double reach = kClearlyBeyondReach * limit + 1e-9 * (1 + std::fabs(x) + std::fabs(y));
  if (reach < index.cell()) {
    const core::CellRange near = core::grid_cell_range(x - reach, y - reach, x + reach,
                                                       y + reach, index.cell());
    cells = {std::max(cells.i0, near.i0), std::min(cells.i1, near.i1),
             std::max(cells.j0, near.j0), std::min(cells.j1, near.j1)};
  }
  index.visit(cells, [&](const VertexRef& item) {
    if (found || item.kind != VertexKind::LineVertex) return;
    const core::Point3& v = line_vertices[item.index];
    const double dx = x - v.x;
    const double dy = y - v.y;
    // A vertex clearly beyond the limit is passed over without the exact distance.
    if (dx * dx + dy * dy > kClearlyBeyond * limit * limit) return;
    if (std::hypot(dx, dy) < limit) found = item.index;
  });
  return found;
}

bool near_line_vertex(const VertexIndex& index, std::span<const core::Point3> line_vertices,
                      double x, double y) {
  return find_snap_vertex(index, line_vertices, x, y, kLineVertexReach).has_value();
}

}  // namespace korvane::carla
