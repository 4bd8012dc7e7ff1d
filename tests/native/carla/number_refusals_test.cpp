// Every file of a CARLA package and of the point-cloud map checks its numbers before it is
// committed: one that is not finite refuses the file, naming where it is, and nothing is
// written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_options.hpp"
#include "carla/furniture_manifest.hpp"
#include "carla/map_logic.hpp"
#include "carla/obj_navigation.hpp"
#include "carla/package/carla_package.hpp"
#include "carla/package/package_layers.hpp"
#include "carla/package_json.hpp"
#include "carla/pointcloud/pointcloud_map.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "export/write_export.hpp"
#include "fixtures/temp_dir.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;

// A flat mesh of one triangle whose vertex 2 is (0, 4, 0). The road becomes the mesh's element,
// which the refusals quote in brackets after the mesh name.
Mesh triangle(std::string name, std::string_view road) {
  Mesh mesh = Mesh::make(std::move(name), core::MeshKind::Road, {0});
  mesh.element = core::RoadId(road);
  mesh.add_planar(std::vector<core::Point3>{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}},
                  std::vector<core::Triangle>{{0, 1, 2}}, 0);
  return mesh;
}

// Regular files under the folder, at any depth.
std::size_t files_under(const fixtures::TempDir& dir) {
  // Folders are not counted, so an empty folder left behind by a refused write still gives 0.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  return files;
}

// One file written as an export is, through write_export.
support::Result<void, exports::ExportError> one_file(const fixtures::TempDir& dir,
                                                     exports::OutputFile file) {
  // Puts a single file through the same path as a full export, with an empty map, so the refusal
  // tested is the one that write_export passes on.
  exports::ExportOutput output;
  output.files.push_back(std::move(file));
  auto written = exports::write_export(core::Map{}, std::move(output), dir.path(), {});
  // The success value is dropped and the error kept, which gives the cases below one common return
  // type.
  if (!written) return support::fail(written.error());
  return {};
}

TEST(CarlaNumbers, AMeshVertexThatIsNotFiniteRefusesTheFileAndNothingIsWritten) {
  // The meshes are shared because package_fbx_file takes the pointer itself, while the other two
  // writers read the list through it.
  auto meshes = std::make_shared<std::vector<Mesh>>();
  meshes->push_back(triangle("Town_Road_Road_0", "road/a"));
  // The first mesh stays finite, so a correct message has to name the second mesh and its road and
  // not just the first one looked at.
  meshes->push_back(triangle("Town_Road_Road_1", "road/b"));
  (*meshes)[1].positions[2].y = std::nan("");
  const core::Map map;
  // Each case holds a writer and the sentence it must give. The writers capture the meshes and the
  // map by reference and run inside this test, while both still exist.
  const struct {
    const char* name;
    std::function<support::Result<void, exports::ExportError>(const fixtures::TempDir&)> write;
    std::string sentence;
  } cases[] = {
      {"fbx",
       [&](const fixtures::TempDir& dir) {
         return one_file(dir, package_fbx_file("Town.fbx", meshes, nullptr, true));
       },
       "Town.fbx cannot be written: vertex 2 of mesh Town_Road_Road_1 (of road/b) has the y "
       "NaN, and every number it holds must be finite"},
      {"obj",
       [&](const fixtures::TempDir& dir) {
         return one_file(dir, {"Town.obj", [&](support::TextSink& out, trace::ExportTrace*,
                                               std::vector<std::string>&) {
                                 return write_obj_navigation_mesh(out, "Town.obj", *meshes, {},
                                                                  map);
                               }});
       },
       "Town.obj cannot be written: vertex 2 of mesh Town_Road_Road_1 (of road/b) has the y "
       "NaN, and every number it holds must be finite"},
      {"point cloud",
       [&](const fixtures::TempDir& dir) -> support::Result<void, exports::ExportError> {
         // The point-cloud writer fills the folder itself and does not go through write_export.
         // Its error is wrapped as an ExportError so that the checks below serve all three cases.
         auto written = write_pointcloud_map(*meshes, {}, dir.path(), {});
         if (!written) return support::fail(exports::ExportError(written.error()));
         return {};
       },
       "the point-cloud map cannot be written: vertex 2 of mesh Town_Road_Road_1 (of road/b) "
       "has the y NaN, and every number it holds must be finite"},
  };
  for (const auto& c : cases) {
    // Each case gets a folder of its own, so the count of files at the end cannot include those of
    // an earlier case.
    fixtures::TempDir dir;
    const auto written = c.write(dir);
    // The error may be read only after a failure, so an unexpected success has to end the test
    // here.
    ASSERT_FALSE(written) << c.name;
    EXPECT_EQ(written.error().kind, exports::ExportError::Kind::Unrepresentable) << c.name;
    EXPECT_EQ(written.error().element, "Town_Road_Road_1") << c.name;
    EXPECT_EQ(written.error().attribute, "y") << c.name;
    EXPECT_EQ(written.error().message(), c.sentence);
    EXPECT_EQ(files_under(dir), 0u) << c.name;
  }
}

// The light and the sign are both wrong from the start. The first refusal names the light and,
// once the lights are cleared, the second names the sign, which shows that one problem is reported
// at a time, lights before signs.
TEST(CarlaNumbers, APackageNumberThatIsNotFiniteRefusesItsFile) {
  FurnitureManifest manifest{.package = "TownPackage", .map = "Town"};
  FurnitureEntry light;
  light.object = "object/7";
  light.heading = std::nan("");
  FurnitureEntry sign;
  sign.object = "object/9";
  // One infinite component is enough to refuse the position, and the message names the position as
  // a whole, not its y.
  sign.position = {0, INFINITY, 0};
  manifest.lights.push_back(light);
  manifest.signs.push_back(sign);
  const auto refused_manifest = checked_package_json(
      "Town/furniture.manifest",
      [&](support::JsonWriter& json) { write_furniture_manifest(json, manifest); });
  ASSERT_FALSE(refused_manifest);
  EXPECT_EQ(refused_manifest.error().message(),
            "Town/furniture.manifest cannot be written: the heading of object/7 is NaN, which "
            "JSON holds no number for");
  // Without the light, the sign's.
  manifest.lights.clear();
  EXPECT_EQ(checked_package_json("Town/furniture.manifest",
                                 [&](support::JsonWriter& json) {
                                   write_furniture_manifest(json, manifest);
                                 })
                .error()
                .message(),
            "Town/furniture.manifest cannot be written: the position of object/9 is inf, which "
            "JSON holds no number for");

  // The first light keeps its default numbers, so it can serve as the finite example further down,
  // while the second carries the infinite green time.
  std::vector<TrafficLightLogic> lights(2);
  lights[0].actor_name = "Town_TrafficLight_Post_0";
  lights[1].actor_name = "Town_TrafficLight_Post_1";
  lights[1].green = -INFINITY;
  const auto logic = checked_package_json(
      "Town/map_logic.carla", [&](support::JsonWriter& json) { write_map_logic(json, lights); });
  ASSERT_FALSE(logic);
  EXPECT_EQ(logic.error().message(),
            "Town/map_logic.carla cannot be written: the GreenDuration of "
            "Town_TrafficLight_Post_1 is -inf, which JSON holds no number for");
  // The same texts with finite numbers pass as they are written.
  EXPECT_EQ(*checked_package_json("m", [&](support::JsonWriter& json) {
              write_map_logic(json, std::span(lights).first(1));
            }),
            map_logic_json(std::span(lights).first(1)));

  // The placement script's sun, before any folder is made.
  fixtures::TempDir dir;
  CarlaExportOptions options = carla_options_default("Town");
  // This number goes into a Python script and not into JSON, so it has a check and a sentence of
  // its own.
  options.sun_azimuth = std::nan("");
  const auto package = carla_package_output(core::Map{}, dir.path(), options, false);
  ASSERT_FALSE(package);
  EXPECT_EQ(package.error().message(),
            "the placement script TownPackage.py cannot be written: its sun_azimuth is NaN, and "
            "the sun's angles must be finite");
  // The refusal has to come before the package writes into the folder, so nothing needs to be
  // cleared away afterwards.
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace
}  // namespace korvane::carla
