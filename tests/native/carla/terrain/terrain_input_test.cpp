// The terrain's input: trimming at the clearance, verge heights, TIN lines cut at
// the surfaces, vertices snapped and inserted into the segments they lie on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "carla/terrain/terrain_input.hpp"

namespace korvane::carla {
namespace {

using core::Point3;
using core::SurfaceOutline;

// The ring given as its left side in order (its right side empty), verge values by ring index.
SurfaceOutline ring_outline(std::vector<Point3> ring, std::vector<core::RingValue> verges = {}) {
  std::vector<SurfaceOutline> out;
  core::surface_outline_from_edges(out, {std::move(ring), {}}, {});
  out[0].vertex_values = std::move(verges);
  return out[0];
}

SurfaceOutline square(double x0, double y0, double x1, double y1, double z = 0) {
  return ring_outline({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
}

TEST(TerrainInput, GroundPointsAreTrimmedAtTheClearance) {
  // Inside, exactly at the clearance (kept: the limit is a hair under it), just within it,
  // on the edge, far.
  TinGround tin;
  tin.nodes = {{5, 5, 1}, {12, 5, 2}, {11.99, 5, 3}, {10, 5, 4}, {20, 5, 5}};
  const GroundSource source = GroundSource(tin);
  const std::vector<SurfaceOutline> outlines = {square(0, 0, 10, 10)};
  EXPECT_EQ(prepare_terrain_input(outlines, &source, 2).ground,
            (std::vector<Point3>{{12, 5, 2}, {20, 5, 5}}));
  // Clearance 0 (or one that is not a number): containment only, then the point on the edge
  // goes as lying on the ring's segment.
  for (const double none : {0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(prepare_terrain_input(outlines, &source, none).ground,
              (std::vector<Point3>{{12, 5, 2}, {11.99, 5, 3}, {20, 5, 5}}));
  }
}

TEST(TerrainInput, VergePointsTakeTheGroundsHeightsAndTheOwnerRule) {
  // A surface 1 m wide along y = ±0.5, ring vertices 0 (0, 0.5), 1 (10, 0.5), 2 (20, 0.5),
  // 3 (20, −0.5), 4 (10, −0.5), 5 (0, −0.5); clearance 2.
  const std::vector<Point3> ring = {{0, 0.5, 0}, {10, 0.5, 0}, {20, 0.5, 0},
                                    {20, -0.5, 0}, {10, -0.5, 0}, {0, -0.5, 0}};
  // Set out from vertex 1: 1.5 m from its own edges and 2.5 m from the far side: kept; 0.5 m
  // from its own and 1.5 m from the far side: dropped; set out from vertex 4 but lying near
  // vertex 1's edges: dropped.
  const std::vector<SurfaceOutline> outlines = {ring_outline(
      ring, {{1, {10, 2, 7}}, {1, {10, 1, 7}}, {4, {12, 1.5, 7}}, {4, {10, -3, 8}}})};
  const std::vector<Point3> own = {{10, 2, 7}, {10, -3, 8}};
  EXPECT_EQ(prepare_terrain_input(outlines, nullptr, 2).ground, own);

  core::HeightGrid grid;
  grid.heights = {1, 2, 3, 4};
  grid.origin_x = 0;
  grid.origin_y = -5;
  grid.cell = 20;
  const GroundSource on_grid = GroundSource(grid);
  // The grid's four nodes, then the verge points.
  EXPECT_EQ(prepare_terrain_input(outlines, &on_grid, 2).ground,
            (std::vector<Point3>{{0, -5, 1}, {20, -5, 2}, {0, 15, 3}, {20, 15, 4},
                                 {10, 2, core::HeightGrid::height_at(grid, 10, 2)},
                                 {10, -3, core::HeightGrid::height_at(grid, 10, -3)}}));

  // A TIN under y > 0 only: the first verge point takes its height, the other keeps its own.
  const core::Tin surface{{{0, 0, 30}, {20, 0, 30}, {20, 5, 30}, {0, 5, 30}}, {{0, 1, 2}, {0, 2, 3}}};
  TinGround tin;
  tin.locators.push_back(core::terrain_grid(surface));
  const GroundSource on_tin = GroundSource(tin);
  EXPECT_EQ(prepare_terrain_input(outlines, &on_tin, 2).ground,
            (std::vector<Point3>{{10, 2, 30}, {10, -3, 8}}));
}

TEST(TerrainInput, LinesAreCutAtSurfacesSnappedAndInsertedIntoSegments) {
  const std::vector<SurfaceOutline> outlines = {
      square(0, 0, 10, 10, 1),
      // A second ring whose first vertex lies within 1e-6 m of the first ring's corner.
      ring_outline({{10 + 4e-7, 10, 9}, {20, 10, 2}, {20, 20, 2}})};
  TinGround tin;
  tin.lines = {
      // Through the square: two runs, each ending at its last point off the surface and the
      // clearance of 1 m.
      {{-5, 5, 0}, {-3, 5, 0}, {-0.5, 5, 0}, {5, 5, 0}, {10.5, 5, 0}, {12, 5, 0}, {14, 5, 0}},
  };
  tin.nodes = {{40, 40, 0}, {40, 40, 0}, {-3.03, 5, 0}};
  const GroundSource source = GroundSource(tin);
  const TerrainInput input = prepare_terrain_input(outlines, &source, 1);
  ASSERT_EQ(input.ring_count, 2u);
  ASSERT_EQ(input.lines.size(), 4u);
  EXPECT_EQ(input.lines[0], (std::vector<Point3>{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}}));
  EXPECT_EQ(input.lines[1], (std::vector<Point3>{{10, 10, 1}, {20, 10, 2}, {20, 20, 2}}));
  EXPECT_EQ(input.lines[2], (std::vector<Point3>{{-5, 5, 0}, {-3, 5, 0}}));
  EXPECT_EQ(input.lines[3], (std::vector<Point3>{{12, 5, 0}, {14, 5, 0}}));
  // Coincident ground points both stay; one within 0.05 m of a line vertex goes.
  EXPECT_EQ(input.ground, (std::vector<Point3>{{40, 40, 0}, {40, 40, 0}}));

  // With a clearance of 0.01 m a line may start 0.036 m from the square's corner (10, 0): it
  // becomes that corner, height too, and its repeated point collapses. A ground point within
  // 0.05 m of its segment goes.
  TinGround near;
  near.lines = {{{10.03, -0.02, 5}, {30, -1, 5}, {30, -1, 5}}};
  near.nodes = {{21, -0.55, 0}, {25, 3, 0}};
  const GroundSource near_source = GroundSource(near);
  const TerrainInput snapped = prepare_terrain_input(outlines, &near_source, 0.01);
  ASSERT_EQ(snapped.lines.size(), 3u);
  EXPECT_EQ(snapped.lines[2], (std::vector<Point3>{{10, 0, 1}, {30, -1, 5}}));
  EXPECT_EQ(snapped.ground, (std::vector<Point3>{{25, 3, 0}}));
}

TEST(TerrainInput, LineVerticesOnAnotherLinesSegmentAreInsertedInOrderOnce) {
  const std::vector<SurfaceOutline> outlines = {square(100, 100, 110, 110)};
  TinGround tin;
  tin.lines = {
      {{0, 0, 0}, {10, 0, 0}},
      // Its vertices lie on the first line's segment, out of order, one twice, one at its end.
      {{7, 0.01, 1}, {3, -0.02, 2}, {7, 0.01, 1}, {10, 0.001, 3}, {0, 5, 4}},
  };
  const GroundSource source = GroundSource(tin);
  const TerrainInput input = prepare_terrain_input(outlines, &source, 1);
  ASSERT_EQ(input.lines.size(), 3u);
  // (10, 0.001) snaps to (10, 0, 0) at step 5: the end is never inserted.
  EXPECT_EQ(input.lines[1], (std::vector<Point3>{{0, 0, 0}, {3, -0.02, 2}, {7, 0.01, 1}, {10, 0, 0}}));
  EXPECT_EQ(input.lines[2].front(), (Point3{7, 0.01, 1}));
  EXPECT_EQ(input.lines[2].size(), 5u);
}

}  // namespace
}  // namespace korvane::carla
