// The terrain's questions of the road-surface outlines and the line vertices: containment,
// nearness to an edge (with an owner), snapping to the first vertex met, and the indexes'
// cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "carla/terrain/terrain_indexes.hpp"

namespace korvane::carla {
namespace {

using core::Point3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An outline whose ring is `left` followed by `right` reversed.
std::vector<SurfaceOutline> outlines_of(std::vector<std::vector<Point3>> rings) {
  std::vector<SurfaceOutline> out;
  for (auto& ring : rings) push_surface_outline(out, {std::move(ring), {}}, {});
  return out;
}

TEST(CarlaTerrainIndexes, OutlinesHoldPointsByTheEvenOddRule) {
  const auto outlines =
      outlines_of({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},    // the unit square
                   {{30, 30, 0}},                                    // one point
                   {{60, 0, 0}, {70, 0, 0}, {kInf, 5, 0}, {60, 5, 0}},  // a bound not finite
                   {{100, 0, 0}, {110, 10, 0}, {100, 10, 0}}});      // a triangle
  const OutlineIndex index = outline_index(outlines);
  struct Case {
    double x, y;
    bool inside;
  };
  const std::vector<Case> cases{
      {0.5, 0.5, true},  {0, 0.5, true},     // the left edge is inside
      {1, 0.5, false},   {0.5, 1, false},    // the right and top edges are not
      {30, 30, false},                       // a ring of one point holds nothing
      {65, 2, false},                        // in no cell
      {104, 9, true},    {109, 1, false},    // on the triangle's box but outside it
      {kNaN, 0.5, false}, {-50, -50, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inside_any_outline(outlines, index, c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
}

TEST(CarlaTerrainIndexes, PushedOutlinesKeepTheirVergesWithTheirRingVertices) {
  std::vector<SurfaceOutline> outlines;
  push_surface_outline(outlines, {{{0, 1, 0}, {5, 1, 0}}, {{0, 9, 0}, {5, 9, 0}}},
                       {{{0, -1, 0}, {5, -1, 0}, {9, -1, 0}}, {{0, -9, 0}}});
  ASSERT_EQ(outlines.size(), 1u);
  const SurfaceOutline& o = outlines[0];
  EXPECT_EQ(o.ring, (std::vector<Point3>{{0, 1, 0}, {5, 1, 0}, {9, -1, 0}, {5, -1, 0}, {0, -1, 0}}));
  ASSERT_EQ(o.vertex_values.size(), 3u);
  EXPECT_EQ(o.vertex_values[0].ring_index, 0u);
  EXPECT_EQ(o.vertex_values[1].ring_index, 1u);
  EXPECT_EQ(o.vertex_values[2].ring_index, 4u);  // the right side's first point
  EXPECT_EQ(o.bounds.min_x, 0);
  EXPECT_EQ(o.bounds.max_x, 9);
  EXPECT_EQ(o.bounds.min_y, -1);
}

TEST(CarlaTerrainIndexes, EdgesNearAPoint) {
  // A narrow surface: its sides 1 m apart, from x = 0 to 10; and a ring of one point.
  const auto outlines = outlines_of({{{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 1, 0}},
                                     {{20, 0, 0}}});
  const auto edges = edge_index(outlines, 1.5);
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->cell(), 1.5);
  struct Case {
    const char* name;
    double x, y, limit2;
    std::optional<std::pair<std::size_t, std::size_t>> owner;
    bool near;
  };
  const std::vector<Case> cases{
      {"beside the bottom side", 5, -0.5, 1, {}, true},
      {"exactly at the limit: not near", 5, -1, 1, {}, false},
      {"just inside the limit", 5, -1 + 1e-12, 1, {}, true},
      {"the owner's two edges are passed over, the far side still counts", 5, -0.5, 2.26,
       std::pair<std::size_t, std::size_t>{0, 0}, true},
      {"the far side beyond the limit", 5, -0.5, 1, std::pair<std::size_t, std::size_t>{0, 0},
       false},
      {"another outline's edges all count", 5, -0.5, 1, std::pair<std::size_t, std::size_t>{1, 0},
       true},
      {"past an edge's end: measured from the end", 11, -0.5, 1.25 + 1e-9, {}, true},
      {"a zero-length edge from its start", 20, 0.5, 0.26, {}, true},
      {"a zero-length edge at the limit", 20, 0.5, 0.25, {}, false},
      {"far away", 50, 50, 100, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(near_outline_edge(*edges, c.x, c.y, c.limit2, c.owner), c.near) << c.name;
  }
  for (const double clearance : {0.0, -1.0, kNaN}) {
    EXPECT_FALSE(edge_index(outlines, clearance)) << clearance;
  }
  EXPECT_EQ(edge_index(outlines, 0.25)->cell(), 1.0);
}

TEST(CarlaTerrainIndexes, LineVerticesFirstMetNotNearest) {
  const std::vector<Point3> line_vertices{{0.5, 0.5, 7}, {0.52, 0.5, 8}, {3, 3, 0},
                                          {1.45, 0.5, 0}, {1.01, 1.2, 0}, {0.99, 1.21, 0},
                                          {0.99, 0.99, 0}};
  VertexIndex index = vertex_index();
  insert_vertex(index, {VertexKind::GroundPoint, 0}, 0.51, 0.5);  // never compared
  insert_vertex(index, {VertexKind::LineVertex, 0}, 0.5, 0.5);
  insert_vertex(index, {VertexKind::LineVertex, 1}, 0.52, 0.5);
  insert_vertex(index, {VertexKind::LineVertex, 2}, 3, 3);
  insert_vertex(index, {VertexKind::LineVertex, 3}, 1.45, 0.5);  // the next column's cell
  for (std::size_t k = 4; k < line_vertices.size(); ++k) {
    insert_vertex(index, {VertexKind::LineVertex, k}, line_vertices[k].x, line_vertices[k].y);
  }
  struct Case {
    double x, y, limit;
    std::optional<std::size_t> want;
  };
  const std::vector<Case> cases{
      {0.52, 0.5, 0.05, 0},        // vertex 1 is nearer, vertex 0 is met first
      {0.55, 0.5, 0.05, 1},        // exactly 0.05 from vertex 0: not within
      {0.51, 0.5, 0.001, std::nullopt},
      {1.44, 0.5, 0.05, 3},
      {3, 3.04, 0.05, 2},
      {1.2, 0.5, 1.0, 0},          // vertex 3 is nearer, but its column comes second
      {1.0, 1.2, 0.05, 5},         // across a cell side: the earlier column's, put in later
      {1.01, 1.0, 0.05, 6},        // in the cell across a corner
      {1.0, 1.2, 1e-6, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_snap_vertex(index, line_vertices, c.x, c.y, c.limit), c.want)
        << c.x << ", " << c.y;
  }
  EXPECT_TRUE(near_line_vertex(index, line_vertices, 0.54, 0.5));
  EXPECT_FALSE(near_line_vertex(index, line_vertices, 0.5, 0.55));  // 0.05 away (and a hair)
  EXPECT_FALSE(near_line_vertex(index, line_vertices, 0.51, 0.57));
}

}  // namespace
}  // namespace korvane::carla
