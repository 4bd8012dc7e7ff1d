// The surface build: the settings it derives, the order, kinds and numbers of the meshes it
// hands back, the ground it drapes the terrain on, the map's meshes with the buildings, and
// the OBJ and FBX of the small town's meshes that tests/python/test_carla_meshes.py reads
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "carla/carla_maps.hpp"
#include "carla/carla_names.hpp"
#include "carla/fbx_writer.hpp"
#include "carla/meshes/building_meshes.hpp"
#include "carla/meshes/surface_build.hpp"
#include "carla/obj_writer.hpp"
#include "carla/package/map_meshes.hpp"
#include "carla/terrain/tin_maps.hpp"
#include "core/mesh/materials.hpp"
#include "fixtures/native_outputs.hpp"
#include "support/file_io.hpp"
#include "support/format.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::MeshKind;

std::vector<std::string> names(const std::vector<Mesh>& meshes) {
  std::vector<std::string> out;
  for (const Mesh& mesh : meshes) out.push_back(mesh.name);
  return out;
}

// The number at the end of a mesh name.
std::uint64_t number_of(const std::string& name) {
  return std::stoull(name.substr(name.rfind('_') + 1));
}

TEST(SurfaceBuild, SmallTownInOrder) {
  const core::Map& town = test::small_town();
  const SurfaceMeshes built = build_surface_meshes(town, "Town", {});
  const std::vector<std::string> got = names(built.meshes);
  // The west street: its lanes left to right (sidewalk and kerb, the backward lane with its
  // gutter toward the kerb, the forward lane, sidewalk and kerb), then its marking mesh.
  const std::vector<std::string> west{
      "Town_Road_Sidewalk_0", "Town_Road_Curb_0",  "Town_Road_Gutter_0",
      "Town_Road_Road_0",     "Town_Road_Gutter_1", "Town_Road_Road_1",
      "Town_Road_Sidewalk_1", "Town_Road_Curb_1",  "Town_Road_Marking_0"};
  ASSERT_GT(got.size(), west.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 9), west);
  ASSERT_EQ(got.size(), 65u);
  // Markings: one per street section (the junction roads paint nothing: 5 to 20 dropped),
  // then the stop lines and crosswalks.
  std::vector<std::uint64_t> markings;
  for (const std::string& name : got) {
    if (name.starts_with("Town_Road_Marking_")) markings.push_back(number_of(name));
  }
  EXPECT_EQ(markings, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 21, 22, 23, 24, 25, 26, 27,
                                                  28}));
  // The terrain, then the bridge.
  EXPECT_EQ(got[63], "Town_Terrain_Ground_0");
  EXPECT_EQ(got[64], "Town_Terrain_Ground_1");
  EXPECT_GT(built.meshes[63].triangles.size(), 1000u);
  // Every mesh has triangles, and its kind's words and a number in order in its name.
  std::map<MeshKind, std::uint64_t> next;
  for (const Mesh& mesh : built.meshes) {
    EXPECT_FALSE(mesh.triangles.empty()) << mesh.name;
    const std::uint64_t n = number_of(mesh.name);
    EXPECT_EQ(mesh.name, mesh_name("Town", mesh.kind, n));
    EXPECT_GE(n, next[mesh.kind]) << mesh.name;
    next[mesh.kind] = n + 1;
  }
  EXPECT_FALSE(built.ground_limit);
  // The numbers as the build left them: every Marking drawn, the next Building the first.
  core::MeshNumbers numbers = built.numbers;
  EXPECT_EQ(numbers.next(MeshKind::Marking), 29u);
  EXPECT_EQ(numbers.next(MeshKind::Building), 0u);
  // The same map and options, the same meshes.
  EXPECT_EQ(build_surface_meshes(town, "Town", {}).meshes, built.meshes);
}

TEST(SurfaceBuild, SettingsAndClearance) {
  core::Map plain = test::sampled_map(1);
  test::add_straight(plain, "r", 40);
  core::Map tin = plain;
  test::add_tin(tin, "tin/a", {-50, -50}, 140, [](double x, double) { return 5 + 0.01 * x; },
                7);

  struct Case {
    const core::Map* map;
    double verge;
    bool tin;
    double outline_verge;
    double clearance;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases{
      {&plain, 8.0, false, 8.0, 8.0},  {&plain, 0.0, false, 0.0, 0.0},
      {&tin, 8.0, true, 0.0, 1.0},     {&tin, 0.5, true, 0.0, 0.5},
      {&plain, inf, false, 0.0, 0.0},  {&plain, -inf, false, 0.0, 0.0},
      {&plain, std::nan(""), false, 0.0, 0.0}, {&plain, -2.0, false, 0.0, 0.0},
      {&tin, inf, true, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verge);
    SurfaceOptions options;
    options.verge_width = c.verge;
    const SurfaceSettings s = surface_settings(*c.map, options);
    EXPECT_EQ(s.tin_ground, c.tin);
    EXPECT_EQ(s.outline_verge, c.outline_verge);
    EXPECT_EQ(s.clearance, c.clearance);
    EXPECT_EQ(s.section_options.verge_width, c.outline_verge);
    EXPECT_EQ(s.options.kerb_height, options.kerb_height);
  }
  // With TIN ground the densify step follows the ground, not the grid options.
  SurfaceOptions no_grid;
  no_grid.ground_extent = 0;
  EXPECT_FALSE(surface_settings(plain, no_grid).densify_step);
  EXPECT_TRUE(surface_settings(tin, no_grid).densify_step);

  // The TIN's heights under the terrain away from the road.
  const SurfaceMeshes on_tin = build_surface_meshes(tin, "Town", {});
  ASSERT_FALSE(on_tin.meshes.empty());
  const Mesh& terrain = on_tin.meshes.back();
  ASSERT_EQ(terrain.name, "Town_Terrain_Ground_0");
  std::size_t far = 0;
  for (const core::Point3& p : terrain.positions) {
    if (std::fabs(p.y) < 10) continue;
    ++far;
    EXPECT_NEAR(p.z, 5 + 0.01 * p.x, 1e-9);
  }
  EXPECT_GT(far, 20u);

  // A verge out at infinity builds as no verge.
  SurfaceOptions endless;
  endless.verge_width = inf;
  SurfaceOptions none;
  none.verge_width = 0;
  const SurfaceMeshes a = build_surface_meshes(plain, "Town", endless);
  EXPECT_EQ(a.meshes, build_surface_meshes(plain, "Town", none).meshes);
  EXPECT_EQ(a.meshes.back().kind, MeshKind::Ground);
}

TEST(SurfaceBuild, DroppedMeshesKeepTheirNumbers) {
  // Three sections painting nothing, then a road with a line.
  core::Map map = test::sampled_map(1);
  test::add_straight(map, "bare", 30, {{core::Side::Left}, {core::Side::Right}}, {0, 10, 20});
  const core::RoadId marked = test::add_line(map, "marked", {0, 20, 0}, {30, 20, 0});
  core::fixtures::lane_of(map, marked, 0).left_marking = {core::LineStyle::Solid,
                                                          core::LineColor::White};
  const SurfaceMeshes built = build_surface_meshes(map, "Town", {});
  std::vector<std::string> markings;
  for (const Mesh& mesh : built.meshes) {
    if (mesh.kind == MeshKind::Marking) markings.push_back(mesh.name);
  }
  EXPECT_EQ(markings, std::vector<std::string>{"Town_Road_Marking_3"});
}

core::MapObject wall_barrier() {
  core::MapObject object;
  object.id = core::ObjectId::named("wall");
  object.kind = core::BarrierObject{"wall", 1, std::nullopt};
  object.geometry =
      core::BandGeometry{core::Curve{core::Polyline3{{{0, 1, 0}, {9, 1, 0}}}},
                         core::Curve{core::Polyline3{{{0, 0, 0}, {9, 0, 0}}}}};
  return object;
}

TEST(SurfaceBuild, MapsWithoutRoadMeshes) {
  // No road: no terrain; the barrier still stands.
  core::Map empty = test::sampled_map(1);
  EXPECT_TRUE(build_surface_meshes(empty, "Town", {}).meshes.empty());
  core::Map walled = empty;
  walled.objects.insert(core::ObjectId::named("wall"), wall_barrier());
  EXPECT_EQ(names(build_surface_meshes(walled, "Town", {}).meshes),
            std::vector<std::string>{"Town_Terrain_Ground_0"});
  // The only road cannot be sampled.
  core::Map broken = walled;
  const core::RoadId r = test::add_straight(broken, "r", 40);
  test::road_of(broken, r).reference_line =
      core::Curve{core::Polyline3{{{0, 0, 0}, {std::nan(""), 0, 0}}}};
  EXPECT_EQ(names(build_surface_meshes(broken, "Town", {}).meshes),
            std::vector<std::string>{"Town_Terrain_Ground_0"});
}

TEST(SurfaceBuild, GroundGridOverItsLimit) {
  SurfaceOptions fine;
  fine.ground_cell = 0.01;
  const SurfaceMeshes built = build_surface_meshes(test::small_town(), "Town", fine);
  ASSERT_TRUE(built.ground_limit);
  EXPECT_TRUE(built.ground_limit->starts_with("the ground grid would need "))
      << *built.ground_limit;
  EXPECT_TRUE(built.ground_limit->ends_with("use a larger cell or a smaller margin"));
  // The terrain is still laid round the roads, without a ground.
  ASSERT_EQ(built.meshes.size(), 65u);
  EXPECT_EQ(built.meshes[63].name, "Town_Terrain_Ground_0");
}

// The small town with two buildings beside the west street: a flat office facing it and a
// gabled house behind, without frontage.
core::Map town_with_buildings() {
  core::Map map = test::small_town();
  const core::RoadId west = core::RoadId::named("west");
  EXPECT_TRUE(map.roads.get(west));
  const auto add = [&](const std::string& name, std::string kind, double x, double y,
                       core::Roof roof, std::optional<core::Frontage> frontage) {
    core::BuildingPart part;
    part.id = core::BuildingPartId::named(name);
    part.building = core::BuildingId::named(name);
    part.solid.footprint.ring = {{x, y, 0}, {x + 10, y, 0}, {x + 10, y + 12, 0}, {x, y + 12, 0}};
    part.solid.wall_height = 7;
    part.solid.roof = roof;
    part.levels = 2;
    core::Building building;
    building.id = part.building;
    building.kind = std::move(kind);
    building.frontage = frontage;
    building.parts = {part.id};
    map.building_parts.insert(part.id, part);
    map.buildings.insert(building.id, building);
  };
  add("office", "office", -45, 12, {}, core::Frontage{west, core::Side::Left, 20});
  add("house", "house", -45, 40, {core::RoofShape::Gabled, 2.5, 0}, std::nullopt);
  return map;
}

TEST(SurfaceBuild, MapMeshesWithTheBuildings) {
  const core::Map map = town_with_buildings();
  CarlaExportOptions options = carla_options_default("Town");
  const MapMeshes in_map = build_map_meshes(map, options);
  const SurfaceMeshes surface = build_surface_meshes(map, "Town", options.surface);
  ASSERT_EQ(in_map.meshes.size(), surface.meshes.size() + 2);
  EXPECT_EQ(std::vector<Mesh>(in_map.meshes.begin(), in_map.meshes.end() - 2), surface.meshes);
  EXPECT_EQ(in_map.meshes[surface.meshes.size()].name, "Town_Building_Part_0");
  EXPECT_EQ(in_map.meshes.back().name, "Town_Building_Part_1");
  for (const BuildingsPlacement elsewhere :
       {BuildingsPlacement::Props, BuildingsPlacement::Omitted}) {
    options.buildings = elsewhere;
    EXPECT_EQ(build_map_meshes(map, options).meshes, surface.meshes);
  }
}

// The OBJ of the small town's meshes with its buildings, one object per mesh, the same meshes
// as an FBX document, and beside them a list of what was written (name, kind's part word,
// vertices, triangles), for tests/python/test_carla_meshes.py.
TEST(SurfaceBuild, WritesTheSmallTownAsObj) {
  const core::Map map = town_with_buildings();
  const MapMeshes built = build_map_meshes(map, carla_options_default("Town"));
  ObjWriter obj;
  std::string list;
  for (const Mesh& mesh : built.meshes) {
    obj_write_object(obj, mesh, mesh.positions, mesh.triangles,
                     core::MATERIALS[mesh.slots.at(0)].name);
    list += support::format("{} {} {} {}\n", mesh.name, core::mesh_part_word(mesh.kind),
                            mesh.positions.size(), mesh.triangles.size());
  }
  const fixtures::NativeOutputs outputs;
  const std::string& folder = outputs.path();
  ASSERT_TRUE(support::write_whole_file(folder + "/carla_surface_meshes.obj", obj.pieces));
  ASSERT_TRUE(support::write_whole_file(folder + "/carla_surface_meshes.fbx",
                                        fbx_document_pieces(built.meshes, "korvane test")));
  ASSERT_TRUE(support::write_whole_file(folder + "/carla_surface_meshes.txt", list));
}

}  // namespace
}  // namespace korvane::carla
