// Building meshes and facades: the bays, windows, doors and frames laid on a wall, the street
// door, the wall and roof materials and their slots, closed shells and facades in front of
// their walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "carla/furniture_fixture.hpp"
#include "carla/mesh_geometry.hpp"
#include "carla/meshes/building_facades.hpp"
#include "carla/meshes/building_meshes.hpp"
#include "core/map/building_shell.hpp"
#include "core/map/queries.hpp"
#include "core/mesh/materials.hpp"
#include "fixtures/built_maps.hpp"

namespace korvane::carla {
namespace {

using core::Point3;
namespace fx = core::fixtures;

// A wall along +x from the origin, `length` long and `height` high: outside is -y.
std::vector<Point3> wall(double length, double height) {
  return {{0, 0, 0}, {length, 0, 0}, {length, 0, height}, {0, 0, height}};
}

// A quad of such a wall read back: along, up, in front, material.
struct Box {
  double u_lo, u_hi, z_lo, z_hi, d;
  std::uint32_t material;
};

Box box(const FacadeQuad& q) {
  return {q.points[0].x, q.points[2].x, q.points[0].z, q.points[2].z, -q.points[0].y, q.material};
}

void expect_boxes(const std::vector<FacadeQuad>& quads, const std::vector<Box>& expected) {
  ASSERT_EQ(quads.size(), expected.size());
  for (std::size_t k = 0; k < quads.size(); ++k) {
    const Box got = box(quads[k]);
    const Box& want = expected[k];
    SCOPED_TRACE(k);
    EXPECT_NEAR(got.u_lo, want.u_lo, 1e-9);
    EXPECT_NEAR(got.u_hi, want.u_hi, 1e-9);
    EXPECT_NEAR(got.z_lo, want.z_lo, 1e-9);
    EXPECT_NEAR(got.z_hi, want.z_hi, 1e-9);
    EXPECT_NEAR(got.d, want.d, 1e-12);
    EXPECT_EQ(got.material, want.material);
    // Bottom left, bottom right, top right, top left.
    EXPECT_DOUBLE_EQ(quads[k].points[1].z, quads[k].points[0].z);
    EXPECT_DOUBLE_EQ(quads[k].points[3].x, quads[k].points[0].x);
  }
}

TEST(BuildingFacades, OfficeWallOfTwoStoreys) {
  // Two bays of 4.2 m centred at 2.9 and 7.1; storeys of 3 m.
  const std::vector<Box> bay0{{2.04, 3.76, 0.84, 2.46, 0.02, 10},
                              {2.1, 3.7, 0.9, 2.4, 0.04, 9},
                              {2.04, 3.76, 3.84, 5.46, 0.02, 10},
                              {2.1, 3.7, 3.9, 5.4, 0.04, 9}};
  const std::vector<Box> upper1{{6.24, 7.96, 3.84, 5.46, 0.02, 10},
                                {6.3, 7.9, 3.9, 5.4, 0.04, 9}};
  std::vector<Box> plain = bay0;
  plain.push_back({6.24, 7.96, 0.84, 2.46, 0.02, 10});
  plain.push_back({6.3, 7.9, 0.9, 2.4, 0.04, 9});
  plain.insert(plain.end(), upper1.begin(), upper1.end());
  expect_boxes(facade_openings(wall(10, 6), 2, "office", false), plain);

  // The street wall: a 1.4 m door in bay 1, its frame from the bottom edge.
  std::vector<Box> street = bay0;
  street.push_back({6.34, 7.86, 0, 2.16, 0.02, 10});
  street.push_back({6.4, 7.8, 0, 2.1, 0.04, 11});
  street.insert(street.end(), upper1.begin(), upper1.end());
  expect_boxes(facade_openings(wall(10, 6), 2, "office", true), street);
}

TEST(BuildingFacades, StylesByKind) {
  EXPECT_EQ(facade_style("retail"), facade_style("commercial"));
  EXPECT_EQ(facade_style("apartments"), facade_style("office"));
  EXPECT_EQ(facade_style("industrial"), facade_style("warehouse"));
  EXPECT_EQ(facade_style("house"), facade_style(""));
  EXPECT_EQ(facade_style("Office"), facade_style("house"));  // words match exactly
  EXPECT_DOUBLE_EQ(facade_style("warehouse").door_width, 3.0);
  EXPECT_DOUBLE_EQ(facade_style("shed").ground_width, 1.2);
}

TEST(BuildingFacades, WallsLeftBare) {
  // No bay: floor(2.8 / 3.4) = 0.
  EXPECT_TRUE(facade_openings(wall(4, 6), 2, "retail", true).empty());
  // Faces other than four points, a wall without plan length or height.
  const std::vector<Point3> three{{0, 0, 0}, {10, 0, 0}, {10, 0, 6}};
  std::vector<Point3> five = wall(10, 6);
  five.push_back({0, 0, 3});
  EXPECT_TRUE(facade_openings(three, 1, "office", false).empty());
  EXPECT_TRUE(facade_openings(five, 1, "office", false).empty());
  EXPECT_TRUE(facade_openings(wall(1e-7, 6), 1, "office", false).empty());
  EXPECT_TRUE(facade_openings(wall(10, 0), 1, "office", false).empty());
  EXPECT_TRUE(facade_openings(wall(INFINITY, 6), 1, "office", false).empty());
}

TEST(BuildingFacades, LowStoreys) {
  // Storeys of 2 m: openings end at 1.75; a ground window from 0.9 is 0.85 m high.
  const auto office = facade_openings(wall(10, 4), 2, "office", false);
  ASSERT_EQ(office.size(), 8u);
  EXPECT_NEAR(box(office[1]).z_hi - box(office[1]).z_lo, 0.85, 1e-12);
  // A warehouse's sill of 1.8 (upper) and 2.0 (ground) leaves no opening at all.
  EXPECT_TRUE(facade_openings(wall(10, 4), 2, "warehouse", false).empty());
  // No level counts as one storey.
  EXPECT_EQ(facade_openings(wall(10, 3), 0, "office", false),
            facade_openings(wall(10, 3), 1, "office", false));
  EXPECT_EQ(facade_openings(wall(10, 3), 1, "office", false).size(), 4u);
}

TEST(BuildingFacades, SlopedBottomEdge) {
  // Heights follow the bottom edge; the storey is the lower side's.
  const std::vector<Point3> sloped{{0, 0, 0}, {10, 0, 1}, {10, 0, 7}, {0, 0, 6.5}};
  const auto quads = facade_openings(sloped, 1, "office", false);
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_NEAR(quads[1].points[0].z, 0.9 + 0.21, 1e-12);  // u = 2.1
  EXPECT_NEAR(quads[1].points[2].z, 2.4 + 0.37, 1e-12);  // u = 3.7, top 2.4 (< 6 - 0.25)
}

// A map with the road "front" along +x at y = -20, and buildings added by the tests.
struct Town {
  core::Map map{[] {
    core::MapMetadata metadata;
    metadata.sampling.max_segment_length = 2.0;
    return metadata;
  }()};
  core::RoadId front = fx::add_road(map, "front", {-50, -20, 0}, {50, -20, 0});

  core::BuildingPart part(const std::string& name, double x, double z, double height,
                          std::uint32_t levels) const {
    core::BuildingPart p;
    p.id = core::BuildingPartId::named(name);
    p.solid.footprint.ring = {{x, 0, z}, {x + 10, 0, z}, {x + 10, 10, z}, {x, 10, z}};
    p.solid.wall_height = height;
    p.levels = levels;
    return p;
  }

  // The building and its parts, in order; the frontage at station 55 lies at (5, -20).
  const core::Building& add(const std::string& name, std::string kind,
                            std::vector<core::BuildingPart> parts, bool frontage = true) {
    core::Building b;
    b.id = core::BuildingId::named(name);
    b.kind = std::move(kind);
    if (frontage) b.frontage = core::Frontage{front, core::Side::Left, 55};
    for (core::BuildingPart& p : parts) {
      p.building = b.id;
      b.parts.push_back(p.id);
      const core::BuildingPartId id = p.id;
      map.building_parts.insert(id, std::move(p));
    }
    map.buildings.insert(b.id, b);
    return *map.buildings.get(b.id);
  }
};

std::size_t triangles_of(const core::Mesh& mesh, std::uint32_t row) {
  std::size_t n = 0;
  for (const std::uint32_t slot : mesh.triangle_slot) n += mesh.slots[slot] == row;
  return n;
}

TEST(BuildingMeshes, OfficeOfOnePart) {
  Town town;
  const core::Building& office = town.add("office", "office", {town.part("p", 0, 0, 6, 2)});
  EXPECT_EQ(door_wall(town.map, office, *town.map.building_parts.get(office.parts[0])), 0u);

  core::MeshNumbers numbers;
  numbers.next(core::MeshKind::Building);
  numbers.next(core::MeshKind::Road);
  const auto meshes = build_building_meshes(town.map, "Town", numbers);
  ASSERT_EQ(meshes.size(), 1u);
  const core::Mesh& mesh = meshes[0];
  EXPECT_EQ(mesh.name, "Town_Building_Part_1");
  EXPECT_EQ(mesh.kind, core::MeshKind::Building);
  EXPECT_EQ(mesh.slots, (std::vector<std::uint32_t>{7, 10, 9, 11}));
  // Base, four walls, flat roof: 12 triangles; per wall 2 bays of a ground and an upper
  // element, frame and opening each; one door.
  EXPECT_EQ(triangles_of(mesh, core::kMaterialBuildingPlaster), 12u);
  EXPECT_EQ(triangles_of(mesh, core::kMaterialBuildingFrame), 32u);
  EXPECT_EQ(triangles_of(mesh, core::kMaterialBuildingGlazing), 30u);
  EXPECT_EQ(triangles_of(mesh, core::kMaterialBuildingDoor), 2u);
  // The door stands on the wall facing the road, in its second bay.
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    if (mesh.slots[mesh.triangle_slot[t]] != core::kMaterialBuildingDoor) continue;
    for (const std::uint32_t v : mesh.triangles[t]) {
      EXPECT_NEAR(mesh.positions[v].y, -0.04, 1e-12);
      EXPECT_GT(mesh.positions[v].x, 6.3);
    }
  }
  core::MeshNumbers again;
  EXPECT_EQ(build_building_meshes(town.map, "Town", again)[0].name, "Town_Building_Part_0");
}

TEST(BuildingMeshes, RoofsAndMaterials) {
  Town town;
  core::BuildingPart gabled = town.part("g", 0, 0, 6, 2);
  gabled.solid.roof = {core::RoofShape::Gabled, 2.0, 0};
  town.add("gabled", "office", {gabled});
  core::BuildingPart flat_pitched = town.part("f", 20, 0, 6, 2);
  flat_pitched.solid.roof = {core::RoofShape::Gabled, 0.0, 0};
  town.add("no height", "office", {flat_pitched});
  town.add("shop", "commercial", {town.part("s", 40, 0, 6, 2)});

  core::MeshNumbers numbers;
  const auto meshes = build_building_meshes(town.map, "Town", numbers);
  ASSERT_EQ(meshes.size(), 3u);
  // Gabled: 9 faces, the four roof faces (two triangles, two quads) in tiles.
  EXPECT_EQ(core::shell(gabled).size(), 9u);
  EXPECT_EQ(meshes[0].slots, (std::vector<std::uint32_t>{7, 10, 9, 11, 8}));
  EXPECT_EQ(triangles_of(meshes[0], core::kMaterialBuildingRoofTiles), 6u);
  EXPECT_EQ(triangles_of(meshes[0], core::kMaterialBuildingPlaster), 10u);
  // A roof without height is the wall's.
  EXPECT_EQ(triangles_of(meshes[1], core::kMaterialBuildingRoofTiles), 0u);
  // Commercial is brick.
  EXPECT_EQ(meshes[2].slots[0], core::kMaterialBuildingBrick);
  EXPECT_EQ(building_wall_material("warehouse"), core::kMaterialBuildingPlaster);
  EXPECT_EQ(building_wall_material("commercial"), core::kMaterialBuildingBrick);
}

TEST(BuildingMeshes, DoorsOnTheGroundOnlyAndOnlyWithAFrontage) {
  Town town;
  // An upper part standing on the lower one.
  town.add("tower", "office", {town.part("low", 0, 0, 3, 1), town.part("high", 0, 3, 3, 1)});
  town.add("back", "office", {town.part("b", 20, 0, 6, 2)}, false);
  core::Building lost = *town.map.buildings.get(core::BuildingId::named("back"));
  lost.frontage = core::Frontage{core::RoadId::named("gone"), core::Side::Left, 5};
  const core::BuildingPart& b = *town.map.building_parts.get(lost.parts[0]);
  EXPECT_EQ(door_wall(town.map, lost, b), std::nullopt);
  lost.frontage = core::Frontage{town.front, core::Side::Left, std::nan("")};
  EXPECT_EQ(door_wall(town.map, lost, b), std::nullopt);
  core::BuildingPart one = b;
  one.solid.footprint.ring.resize(1);
  lost.frontage = core::Frontage{town.front, core::Side::Left, 55};
  EXPECT_EQ(door_wall(town.map, lost, one), std::nullopt);
  // Equally near edges: the first. The frontage point (5, -20) lies 2.5 m from the midpoints
  // of edges 0 and 1 of a square turned about (0, -20).
  core::BuildingPart turned = b;
  turned.solid.footprint.ring = {{0, -25, 0}, {10, -20, 0}, {0, -15, 0}, {-10, -20, 0}};
  EXPECT_EQ(door_wall(town.map, lost, turned), 0u);

  core::MeshNumbers numbers;
  const auto meshes = build_building_meshes(town.map, "Town", numbers);
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(triangles_of(meshes[0], core::kMaterialBuildingDoor), 2u);
  for (std::size_t t = 0; t < meshes[0].triangles.size(); ++t) {
    if (meshes[0].slots[meshes[0].triangle_slot[t]] != core::kMaterialBuildingDoor) continue;
    for (const std::uint32_t v : meshes[0].triangles[t]) {
      EXPECT_LE(meshes[0].positions[v].z, 2.1);
    }
  }
  // Without a frontage: windows, no door.
  EXPECT_EQ(triangles_of(meshes[1], core::kMaterialBuildingDoor), 0u);
  EXPECT_EQ(triangles_of(meshes[1], core::kMaterialBuildingGlazing), 32u);
}

TEST(BuildingMeshes, PartKindDressesTheFacadesWallsFollowTheBuilding) {
  Town town;
  town.add("plain", "commercial", {town.part("a", 0, 0, 3, 1)}, false);
  core::BuildingPart offices = town.part("b", 0, 0, 3, 1);
  offices.kind = "office";
  town.add("mixed", "commercial", {offices}, false);
  core::MeshNumbers numbers;
  const auto meshes = build_building_meshes(town.map, "Town", numbers);
  ASSERT_EQ(meshes.size(), 2u);
  // The first ground window's left edge on the wall along y = 0: a shop window 2.6 m wide in a
  // 4.4 m bay; an office window 1.6 m wide in a 4.2 m bay.
  const auto left_edge = [](const core::Mesh& mesh) {
    double x = INFINITY;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      if (mesh.slots[mesh.triangle_slot[t]] != core::kMaterialBuildingGlazing) continue;
      for (const std::uint32_t v : mesh.triangles[t]) {
        if (std::fabs(mesh.positions[v].y + 0.04) < 1e-9) x = std::min(x, mesh.positions[v].x);
      }
    }
    return x;
  };
  EXPECT_NEAR(left_edge(meshes[0]), 1.5, 1e-9);
  EXPECT_NEAR(left_edge(meshes[1]), 2.1, 1e-9);
  EXPECT_EQ(meshes[0].slots[0], core::kMaterialBuildingBrick);
  EXPECT_EQ(meshes[1].slots[0], core::kMaterialBuildingBrick);
}

TEST(BuildingMeshes, EmptyBuildingsDrawTheirNumber) {
  Town town;
  core::BuildingPart empty = town.part("e", 0, 0, 6, 2);
  empty.solid.footprint.ring.clear();
  town.add("empty", "office", {empty});
  town.add("none", "office", {});
  town.add("office", "office", {town.part("p", 0, 0, 6, 2)});
  core::MeshNumbers numbers;
  const auto meshes = build_building_meshes(town.map, "Town", numbers);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].name, "Town_Building_Part_2");
  EXPECT_EQ(numbers.next(core::MeshKind::Building), 3u);
}

TEST(BuildingMeshes, ClosedShellsAndFacadesInFrontOfTheirWalls) {
  Town town;
  std::vector<core::BuildingPart> parts;
  const std::vector<core::RoofShape> shapes{core::RoofShape::Flat, core::RoofShape::Gabled,
                                            core::RoofShape::Hipped, core::RoofShape::Pyramidal,
                                            core::RoofShape::Skillion};
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    core::BuildingPart p = town.part("p" + std::to_string(k), 0, 0, 6, 2);
    p.solid.roof = {shapes[k], shapes[k] == core::RoofShape::Flat ? 0.0 : 2.0, 0.3};
    town.add("b" + std::to_string(k), "apartments", {p});
  }
  town.add("stacked", "office", {town.part("low", 0, 0, 3, 1), town.part("high", 0, 3, 3, 1)});
  core::MeshNumbers numbers;
  const auto meshes = build_building_meshes(town.map, "Town", numbers);
  ASSERT_EQ(meshes.size(), shapes.size() + 1);
  for (const core::Mesh& mesh : meshes) {
    SCOPED_TRACE(mesh.name);
    // Every part's shell on its own (the stacked parts share a face).
    std::vector<core::Triangle> shell;
    std::size_t facade_triangles = 0;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      const std::uint32_t row = mesh.slots[mesh.triangle_slot[t]];
      const core::Triangle& tri = mesh.triangles[t];
      if (row == core::kMaterialBuildingPlaster || row == core::kMaterialBuildingRoofTiles) {
        shell.push_back(tri);
        continue;
      }
      ++facade_triangles;
      // Out of the 10 m square by the frame's or the opening's offset, facing away from it.
      const Point3 c = test::centroid(mesh, tri);
      const double out = std::max({-c.y, c.y - 10, -c.x, c.x - 10});
      EXPECT_NEAR(out, row == core::kMaterialBuildingFrame ? 0.02 : 0.04, 1e-9);
      const Point3 n = test::unit_normal(mesh, tri);
      const Point3 away = -c.y == out ? Point3{0, -1, 0}
                          : c.y - 10 == out ? Point3{0, 1, 0}
                          : -c.x == out ? Point3{-1, 0, 0}
                                        : Point3{1, 0, 0};
      EXPECT_NEAR(core::dot(n, away), 1.0, 1e-9);
    }
    EXPECT_GT(facade_triangles, 0u);
    if (mesh.name == meshes.back().name) {
      for (const core::BuildingPart* part :
           core::building_parts_of(town.map, core::BuildingId::named("stacked"))) {
        core::Mesh alone = core::Mesh::make("part", core::MeshKind::Building, {7});
        for (const core::ShellFace& face : core::shell(*part)) alone.add_polygon(face, 0);
        const test::Closure c = test::closure(alone, alone.triangles);
        EXPECT_EQ(c.boundary_edges, 0u);
        EXPECT_EQ(c.bad_edges, 0u);
        EXPECT_NEAR(c.volume, 300, 1e-6);
      }
      continue;
    }
    const test::Closure c = test::closure(mesh, shell);
    EXPECT_EQ(c.boundary_edges, 0u);
    EXPECT_EQ(c.bad_edges, 0u);
    EXPECT_GT(c.volume, 600 - 1e-6);
  }
}

}  // namespace
}  // namespace korvane::carla
