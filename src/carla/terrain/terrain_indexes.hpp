// The road-surface outlines the terrain leaves open, where its points and heights come from,
// and the three grid indexes that answer its questions cheaply: does a point lie inside a
// road surface, near a surface's edge, or near a registered line vertex.
//
//   const OutlineIndex outlines_by_cell = outline_index(outlines);          // 25 m cells
//   const auto edges = edge_index(outlines, clearance);                      // none unless > 0
//   inside_any_outline(outlines, outlines_by_cell, x, y)
//   near_outline_edge(*edges, x, y, clearance * clearance * 0.999999999, {{k, r}})
//   VertexIndex vertices = vertex_index();                                   // 1 m cells
//   insert_vertex(vertices, {VertexKind::LineVertex, 0}, p.x, p.y);
//   find_snap_vertex(vertices, line_vertices, x, y, 0.05)
//
// Every question is asked in plan (z is ignored) and every comparison is strict. A proximity
// question visits the nine cells around the point column by column (i − 1, i, i + 1, each from
// j − 1 up), each cell's items in the order they were put in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "carla/terrain/point_grid.hpp"
#include "carla/terrain/tin_ground.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/terrain/height_grid.hpp"
#include "core/mesh/surface_outline.hpp"

namespace korvane::carla {

// A road surface's ring (one side's edge points in order, the other's reversed) with the verge
// points set out from its vertices (vertex_values), its plan ring and plan box. Known by its
// position in the list: its outline number.
using core::SurfaceOutline;
using core::SurfaceSide;

// Appends the outline of the surface between the two sides: the ring, the verge points tied to
// the ring indices of their edge points (left k → k, right k → ring length − 1 − k), the plan
// ring and its box (coordinates that are not numbers skipped).
inline void push_surface_outline(std::vector<SurfaceOutline>& outlines, SurfaceSide left,
                                 SurfaceSide right) {
  core::surface_outline_from_edges(outlines, std::move(left), std::move(right));
}

// Where the terrain takes its points and heights: the generated height grid, or the map's own
// TIN surfaces. The caller passes none when the map has neither.
using GroundSource = std::variant<core::HeightGrid, TinGround>;

inline constexpr double kOutlineCell = 25.0;  // metres, the outline index's cells
inline constexpr double kVertexCell = 1.0;    // metres, the vertex index's cells
inline constexpr double kLineVertexReach = 0.05;  // near_line_vertex's fixed limit

// One ring edge, from ring vertex `from` to ring vertex `to` = (from + 1) mod ring length.
struct OutlineEdge {
  core::PlanPoint start;
  core::PlanPoint end;
  std::size_t outline = 0;
  std::size_t from = 0;
  std::size_t to = 0;

  friend bool operator==(const OutlineEdge&, const OutlineEdge&) = default;
};

enum class VertexKind : std::uint8_t { LineVertex = 0, GroundPoint = 1 };

// An index into the line-vertex list or the ground-point list.
struct VertexRef {
  VertexKind kind = VertexKind::LineVertex;
  std::size_t index = 0;

  friend bool operator==(const VertexRef&, const VertexRef&) = default;
};

using OutlineIndex = core::CellGrid<std::size_t>;
using EdgeIndex = core::CellGrid<OutlineEdge>;
using VertexIndex = PointGrid<VertexRef>;

// Every outline, in order, in every 25 m cell its box covers (a box that is not finite in none).
OutlineIndex outline_index(std::span<const SurfaceOutline> outlines);

// The outlines' two indexes the terrain asks: outline_index and edge_index.
struct OutlineIndexes {
  OutlineIndex outlines{kOutlineCell};
  std::optional<EdgeIndex> edges;
};
OutlineIndexes outline_indexes(std::span<const SurfaceOutline> outlines, double clearance);

// Every edge of every ring, outline by outline, in every cell of side max(clearance, 1 m) that
// the box of its two ends covers; none unless the clearance is greater than 0.
std::optional<EdgeIndex> edge_index(std::span<const SurfaceOutline> outlines, double clearance);

// An empty index of 1 m cells, and an item put into the one cell holding (x, y).
VertexIndex vertex_index();
void insert_vertex(VertexIndex& index, VertexRef item, double x, double y);

// Whether some outline of the point's cell holds it: within its box (bounds included) and in its
// ring by the even-odd rule.
bool inside_any_outline(std::span<const SurfaceOutline> outlines, const OutlineIndex& index,
                        double x, double y);

// Whether some edge lies nearer than sqrt(limit2) to the point; with an owner (outline number,
// ring index), the two edges of that outline meeting at that ring vertex are passed over. An
// edge of no length (below 1e-18 squared) is measured from its start.
bool near_outline_edge(const EdgeIndex& index, double x, double y, double limit2,
                       std::optional<std::pair<std::size_t, std::size_t>> owner = std::nullopt);

// The first registered line vertex (not the nearest) met nearer than `limit` in plan; none
// when none is. Ground points are never compared.
std::optional<std::size_t> find_snap_vertex(const VertexIndex& index,
                                            std::span<const core::Point3> line_vertices,
                                            double x, double y, double limit);

// Whether a registered line vertex lies nearer than 0.05 m.
bool near_line_vertex(const VertexIndex& index, std::span<const core::Point3> line_vertices,
                      double x, double y);

}  // namespace korvane::carla
