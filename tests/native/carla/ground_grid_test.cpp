// The CARLA ground grid: samples from the road and gutter meshes and the reference lines, deck
// samples left out, building footprints widening it, and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "carla/terrain/ground_grid.hpp"
#include "fixtures/export_maps.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::MeshKind;
using core::Point3;

Mesh mesh_of(MeshKind kind, std::vector<Point3> positions) {
  Mesh mesh = Mesh::make("m", kind, {0});
  mesh.positions = std::move(positions);
  return mesh;
}

// A bridge whose outline, 10 m up, covers x 40 … 60, y −5 … 5.
void add_bridge_outline(core::Map& map) {
  core::Structure bridge;
  bridge.id = core::StructureId::named("deck");
  bridge.kind = core::Bridge{};
  bridge.outline.ring = {{40, -5, 10}, {60, -5, 10}, {60, 5, 10}, {40, 5, 10}};
  map.structures.insert(bridge.id, bridge);
}

void add_building(core::Map& map, std::vector<Point3> ring) {
  core::BuildingPart part;
  part.id = core::BuildingPartId::named("house/1");
  part.solid.footprint.ring = std::move(ring);
  map.building_parts.insert(part.id, part);
}

TEST(CarlaGroundGrid, NoneWithoutRoadMeshesOrExtentOrWithValuesThatAreNotNumbers) {
  core::Map map;
  core::fixtures::add_road(map, "a", core::Curve{core::Line3{{0, 0, 0}, {100, 0, 0}}});
  const std::vector<Mesh> roads = {mesh_of(MeshKind::Road, {{0, 0, 1}})};
  const std::vector<Mesh> others = {mesh_of(MeshKind::Sidewalk, {{0, 0, 1}}),
                                    mesh_of(MeshKind::Ground, {{5, 0, 1}})};
  const core::SurfaceOptions defaults;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<Mesh> meshes;
    double extent;
    double verge;
    double cell;
  };
  const std::vector<Case> cases = {
      {"no Road or Gutter mesh, though the map has a road", others, 150, 8, 10},
      {"no mesh at all", {}, 150, 8, 10},
      {"ground_extent 0", roads, 0, 8, 10},
      {"ground_extent negative", roads, -1, 8, 10},
      {"ground_extent NaN", roads, nan, 8, 10},
      {"ground_extent infinite", roads, inf, 8, 10},
      {"verge_width NaN", roads, 150, nan, 10},
      {"verge_width infinite", roads, 150, -inf, 10},
      {"ground_cell 0", roads, 150, 8, 0},
      {"ground_cell NaN", roads, 150, 8, nan},
  };
  for (const Case& c : cases) {
    core::SurfaceOptions surface = defaults;
    surface.ground_extent = c.extent;
    surface.verge_width = c.verge;
    surface.ground_cell = c.cell;
    const auto grid = carla_ground_grid(map, c.meshes, surface);
    ASSERT_TRUE(grid.ok()) << c.what;
    EXPECT_FALSE(grid->has_value()) << c.what;
  }
}

TEST(CarlaGroundGrid, DefaultsGiveMargin158AndCell10OverRoadGutterAndReferenceSamples) {
  core::Map map;
  // The reference line reaches x = 30 at height 2; the meshes lie between 0 and 10.
  core::fixtures::add_road(map, "a", core::Curve{core::Line3{{0, 0, 2}, {30, 0, 2}}});
  const std::vector<Mesh> meshes = {mesh_of(MeshKind::Road, {{0, 0, 1}, {10, 0, 1}}),
                                    mesh_of(MeshKind::Gutter, {{0, 4, 0.5}}),
                                    mesh_of(MeshKind::Sidewalk, {{0, 400, 9}})};
  const auto grid = carla_ground_grid(map, meshes, core::SurfaceOptions{});
  ASSERT_TRUE(grid.ok());
  ASSERT_TRUE(grid->has_value());
  const core::HeightGrid& g = **grid;
  EXPECT_EQ(g.cell, 10.0);
  EXPECT_EQ(g.origin_x, -158.0);
  EXPECT_EQ(g.origin_y, -158.0);
  EXPECT_EQ(g.nx, 35u);  // ceil((30 + 316) / 10)
  EXPECT_EQ(g.ny, 32u);  // ceil((4 + 316) / 10): the sidewalk at y = 400 is no sample
  // Nodes take the lowest sample within a cell diagonal, less 0.05: the gutter by the origin,
  // the reference line at its far end.
  EXPECT_DOUBLE_EQ(core::HeightGrid::height_at(g, 2, 2), 0.45);
  EXPECT_DOUBLE_EQ(core::HeightGrid::height_at(g, 32, 2), 1.95);
}

TEST(CarlaGroundGrid, DeckSamplesAreLeftOutAndBuildingsWidenTheGrid) {
  core::Map map;
  add_bridge_outline(map);
  add_building(map, {{80, 0, 3}, {90, 0, 3}, {90, 10, 3}});
  core::SurfaceOptions surface;
  surface.ground_extent = 1;
  surface.verge_width = 0;
  // 10.2 m at x = 50 is on the deck; 0 m under it is the ground.
  const std::vector<Mesh> meshes = {mesh_of(MeshKind::Road, {{0, 0, 0}, {50, 0, 10.2}, {20, 0, 0}})};
  const auto grid = carla_ground_grid(map, meshes, surface);
  ASSERT_TRUE(grid.ok());
  ASSERT_TRUE(grid->has_value());
  const core::HeightGrid& g = **grid;
  EXPECT_EQ(g.origin_x, -1.0);
  EXPECT_EQ(g.nx, 10u);  // to the building's far corner: ceil((90 + 2) / 10)
  EXPECT_EQ(g.ny, 2u);   // ceil((10 + 2) / 10)
  for (const double h : g.heights) EXPECT_DOUBLE_EQ(h, -0.05);

  // Only deck samples: nothing is left, so no grid.
  const std::vector<Mesh> deck = {mesh_of(MeshKind::Road, {{50, 0, 10.2}, {45, 2, 9.5}})};
  const auto none = carla_ground_grid(map, deck, surface);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

TEST(CarlaGroundGrid, AGridOverTheNodeLimitIsRefusedWithItsSentence) {
  core::Map map;
  core::SurfaceOptions surface;
  surface.ground_cell = 0.05;  // 316 m across in 5 cm cells: 6321² nodes
  const std::vector<Mesh> meshes = {mesh_of(MeshKind::Road, {{0, 0, 0}})};
  const auto grid = carla_ground_grid(map, meshes, surface);
  ASSERT_FALSE(grid.ok());
  EXPECT_EQ(grid.error().message(),
            "the ground grid would need 39955041 nodes, more than the limit of 16777216; use a "
            "larger cell or a smaller margin");
}

}  // namespace
}  // namespace korvane::carla
