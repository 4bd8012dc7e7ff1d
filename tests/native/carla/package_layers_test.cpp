// The furniture layers of a CARLA package on hand-made furniture records: which files, props,
// links and manifest entries each mix of lights, signs and building props gives, the sign
// words, and the lights' layer kept as tests/data/carla/layer_traffic_lights.fbx (loaded by
// assimp in tests/python/test_carla_fbx.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "carla/carla_golden.hpp"
#include "carla/package/sign_words.hpp"
#include "carla/package/package_layers.hpp"
#include "core/mesh/materials.hpp"
#include "export/export_output.hpp"
#include "fixtures/temp_dir.hpp"
#include "opendrive/controllers.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::carla {
namespace {

using core::Mesh;
using core::MeshKind;
using core::Point3;
using testing::expect_carla_golden;
using testing::read_test_file;

// The records must carry the same names as the objects Package puts into its map, "l0" and "s0",
// because the manifest looks up signals by object.
core::ObjectId id(const char* name) { return core::ObjectId::named(name); }

// In spite of its name this is a single sloping face of four corners: the edge at y = -0.1 lies at
// z = 0 and the edge at y = 0.1 at `height`. The face uses slot 0, so `slots` needs at least one
// row.
Mesh box(std::string name, MeshKind kind, std::vector<std::uint32_t> slots, double height) {
  Mesh mesh = Mesh::make(std::move(name), kind, std::move(slots));
  mesh.add_polygon(std::vector<Point3>{{-0.1, -0.1, 0}, {0.1, -0.1, 0}, {0.1, 0.1, height},
                                       {-0.1, 0.1, height}},
                   0);
  return mesh;
}

FurnitureRecord light(const core::LaneId& lane, bool lamps) {
  FurnitureRecord record;
  record.object = id("l0");
  record.lanes = {lane};
  record.kind = MeshKind::TrafficLight;
  // Package's road runs along x from 0 to 40, so this is 2 m before its end and to the right of
  // it, on the side of the lane.
  record.position = {38, -5, 0};
  record.heading = 3.0;
  record.mesh = box("Town_TrafficLight_Post_0", MeshKind::TrafficLight,
                    {core::kMaterialFurnitureSteel}, 5);
  // The lamps are a mesh of their own beside the post, with their own material. Without them
  // `lamps` stays at its default.
  if (lamps) {
    record.lamps = box("Town_TrafficLight_Lamps_0", MeshKind::TrafficLight,
                       {core::kMaterialLampRed}, 0.3);
  }
  record.arm_length = 3.5;
  return record;
}

FurnitureRecord sign(const core::LaneId& lane, SignReading reading) {
  FurnitureRecord record;
  record.object = id("s0");
  record.lanes = {lane};
  record.kind = MeshKind::TrafficSign;
  // The sign word in the manifest comes from this reading and not from the type of the map's sign
  // object: that object is "206" in each test, while the expected word changes with the reading.
  record.sign = reading;
  record.position = {30, -6, 0};
  record.heading = 0.0;
  record.mesh = box("Town_TrafficSign_Post_0", MeshKind::TrafficSign,
                    {core::kMaterialFurnitureSteel}, 2.5);
  return record;
}

// A map with one road, one lane, one light and one sign, and the state a test looks at after
// `write`: the props, the trace and the files on disk. The map holds both objects whichever
// records a test passes in, so the layers a test gets depend on its inputs and not on what the map
// contains.
struct Package {
  core::Map map;
  core::LaneId lane;
  fixtures::TempDir dir;  // a folder of the test's own: test runs at once never share one
  std::string folder;
  CarlaExportOptions options = carla_options_default("Town");
  // `write` hands this list over to be filled and doesn't clear it, so a test should call `write`
  // once for each Package.
  std::vector<PackageProp> props;
  trace::ExportTrace trace;

  explicit Package(const std::string& name) {
    core::Road& a = core::fixtures::add_road(map, "a", opendrive::testing::line({0, 0, 0},
                                                                                 {40, 0, 0}));
    lane = opendrive::testing::add_lane(map, a, core::Side::Right, 1).id;
    core::fixtures::add_object(map, "l0", core::TrafficLightObject{}, core::PointGeometry{},
                               {lane});
    core::fixtures::add_object(map, "s0", core::TrafficSignObject{"206"},
                               core::PointGeometry{}, {lane});
    folder = dir / ("carla_layers_" + name);
  }

  // The files added, written under `folder` with their links (the paths returned are made
  // full).
  PackageLayers write(const FurnitureLayerInputs& inputs) {
    // The ids and the controllers come from the finished map, so the objects have to be added in
    // the constructor, before `write` runs.
    const opendrive::OpenDriveIds ids = opendrive::OpenDriveIds::assign(map);
    const LightControllers controllers(opendrive::build_controllers(map));
    exports::ExportOutput output;
    PackageLayers layers;
    // Both calls share `layers` and `output.files`, so the mesh layers, the manifest and the map
    // logic end up in one list, which the loop below writes to disk.
    furniture_layer_files(options, inputs, output.apart, props, layers, output.files);
    furniture_manifest_files(map, options, inputs, ids, controllers, layers, output.files);
    // An ofstream doesn't create folders, and the file paths start with "Town/", so the folder has
    // to exist before the first file is opened.
    std::filesystem::create_directories(folder + "/Town");
    for (exports::OutputFile& file : output.files) {
      auto text = exports::content_text(file, output);
      // An ASSERT can't be used here: it returns without a value, and this function returns the
      // layers.
      EXPECT_TRUE(text.ok());
      std::ofstream(folder + "/" + file.path, std::ios::binary) << *text;
    }
    // content_text is given the whole output for every file, so the trace is moved out only after
    // the last one.
    trace = std::move(output.trace);
    // A layer that wasn't made stays nullopt, which the tests check for. The manifest path is a
    // plain string and is joined without a check.
    const auto full = [&](std::optional<std::string>& path) {
      if (path) path = folder + "/" + *path;
    };
    layers.manifest = folder + "/" + layers.manifest;
    full(layers.lights);
    full(layers.signs);
    full(layers.map_logic);
    return layers;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/Town")) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted to compare them with a fixed list.
    // The order is by bytes with capitals first, so "Town_TrafficSigns.fbx" comes before
    // "furniture.manifest".
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(FurniturePackage, OnlyBuildingProps) {
  Package p("buildings");
  const std::vector<Mesh> buildings{box("Town_Building_Part_0", MeshKind::Building,
                                        {core::kMaterialBuildingBrick}, 6)};
  // Building props add manifest entries only: these layers make no mesh file, prop or link for
  // them.
  const PackageLayers layers = p.write({.building_props = buildings});
  EXPECT_EQ(p.files(), std::vector<std::string>{"furniture.manifest"});
  EXPECT_EQ(layers.manifest, p.folder + "/Town/furniture.manifest");
  EXPECT_EQ(layers.lights, std::nullopt);
  EXPECT_EQ(layers.signs, std::nullopt);
  EXPECT_EQ(layers.map_logic, std::nullopt);
  EXPECT_TRUE(p.props.empty());
  EXPECT_TRUE(p.trace.links.empty());
  const std::string manifest = read_test_file(layers.manifest);
  EXPECT_NE(manifest.find("  \"lights\": [],\n  \"signs\": [],\n"), std::string::npos);
  // An asset path is the package, the tag, the prop and then the prop again joined to the mesh
  // name. Here those are TownPackage, Building, Town_Buildings and
  // Town_Buildings_Town_Building_Part_0.
  EXPECT_NE(manifest.find("\"asset\": \"/Game/TownPackage/Static/Building/Town_Buildings/"
                          "Town_Buildings_Town_Building_Part_0\""),
            std::string::npos);
}

TEST(FurniturePackage, SignsOnly) {
  Package p("signs");
  const std::vector<FurnitureRecord> signs{sign(p.lane, {SignKind::SpeedLimit, 80})};
  const PackageLayers layers = p.write({.signs = signs});
  EXPECT_EQ(p.files(), (std::vector<std::string>{"Town_TrafficSigns.fbx", "furniture.manifest"}));
  EXPECT_EQ(layers.signs, p.folder + "/Town/Town_TrafficSigns.fbx");
  // The map logic file belongs to the lights, so signs alone don't give one, although the map has
  // a light.
  EXPECT_EQ(layers.map_logic, std::nullopt);
  ASSERT_EQ(p.props.size(), 1u);
  EXPECT_EQ(p.props[0].name, "Town_TrafficSigns");
  EXPECT_EQ(p.props[0].source, "./Town/Town_TrafficSigns.fbx");
  EXPECT_EQ(p.props[0].size, "medium");
  EXPECT_EQ(p.props[0].tag, "TrafficSign");
  ASSERT_EQ(p.trace.links.size(), 1u);
  // The link runs from the map object to the actor, which is named after the record's mesh and not
  // after the FBX file.
  EXPECT_EQ(p.trace.links[0].ir, core::FeatureRef(id("s0")));
  EXPECT_EQ(p.trace.links[0].ref, "actor:Town_TrafficSign_Post_0");
  EXPECT_EQ(p.trace.links[0].rel, trace::LinkRel::Exact);
  EXPECT_EQ(p.trace.links[0].role, std::nullopt);
  const std::string manifest = read_test_file(layers.manifest);
  // The reading is 80, which has no word of its own and is written as 90; the Table test below
  // lists such cases.
  EXPECT_NE(manifest.find("\"carla_state\": \"SPEED_LIMIT_90\""), std::string::npos);
  // The expected id is asked of the map and not spelled out, so the test doesn't depend on how ids
  // are given out.
  EXPECT_NE(manifest.find("\"signal\": \"" + *opendrive::OpenDriveIds::signal_id(p.map, id("s0")) +
                          "\""),
            std::string::npos);
  EXPECT_EQ(manifest.find("lamps_asset"), std::string::npos);
}

TEST(FurniturePackage, ALightWithLamps) {
  Package p("light");
  const std::vector<FurnitureRecord> lights{light(p.lane, true)};
  const std::vector<FurnitureRecord> signs{sign(p.lane, {SignKind::Stop, 0})};
  const PackageLayers layers = p.write({.lights = lights, .signs = signs});
  EXPECT_EQ(p.files(), (std::vector<std::string>{"Town_TrafficLights.fbx",
                                                 "Town_TrafficSigns.fbx", "furniture.manifest",
                                                 "map_logic.carla"}));
  ASSERT_EQ(p.props.size(), 2u);
  EXPECT_EQ(p.props[0].tag, "TrafficLight");
  EXPECT_EQ(p.props[1].tag, "TrafficSign");
  // Three meshes give two links: the lamps have none of their own. The light's link comes first,
  // as do its prop and its layer.
  ASSERT_EQ(p.trace.links.size(), 2u);
  EXPECT_EQ(p.trace.links[0].ref, "actor:Town_TrafficLight_Post_0");
  // Body then lamps in the layer.
  const std::string fbx = read_test_file(*layers.lights);
  expect_carla_golden("layer_traffic_lights.fbx", fbx);
  const std::size_t body = fbx.find("\"Model::Town_TrafficLight_Post_0\"");
  const std::size_t lamps = fbx.find("\"Model::Town_TrafficLight_Lamps_0\"");
  ASSERT_NE(body, std::string::npos);
  // npos is the largest value of its type, so without this check missing lamps would pass the
  // order test below.
  ASSERT_NE(lamps, std::string::npos);
  EXPECT_LT(body, lamps);
  const std::string manifest = read_test_file(layers.manifest);
  const std::string prefix = "/Game/TownPackage/Static/TrafficLight/Town_TrafficLights/"
                             "Town_TrafficLights_";
  EXPECT_NE(manifest.find("\"asset\": \"" + prefix + "Town_TrafficLight_Post_0\""),
            std::string::npos);
  EXPECT_NE(manifest.find("\"lamps_asset\": \"" + prefix + "Town_TrafficLight_Lamps_0\""),
            std::string::npos);
  EXPECT_NE(manifest.find("\"carla_state\": \"STOP_SIGN\""), std::string::npos);
  EXPECT_EQ(manifest.find("carla_state"), manifest.rfind("carla_state"));  // not the light's
  const std::string logic = read_test_file(*layers.map_logic);
  EXPECT_NE(logic.find("\"ActorName\": \"Town_TrafficLight_Post_0\""), std::string::npos);
  EXPECT_NE(logic.find("\"TrafficLightGroupID\": \"0\""), std::string::npos);
  // OpenDRIVE numbers the lanes right of the centre line -1, -2 and so on outwards, so the one
  // right lane of this road is -1.
  EXPECT_NE(logic.find("\"LaneIds\": [\n            -1\n          ]"), std::string::npos);
}

// No rounding rule covers the speeds: 70 goes down to 60, 80 goes up to 90, and 110 and 25 have no
// word at all. The kind counts as well: an Unknown sign has no word even with 30, a number that
// has one as a speed limit.
TEST(CarlaSignWord, Table) {
  const struct {
    SignReading sign;
    std::optional<std::string_view> word;
  } cases[] = {
      {{SignKind::Stop, 0}, "STOP_SIGN"},
      {{SignKind::GiveWay, 0}, "YIELD_SIGN"},
      {{SignKind::SpeedLimit, 30}, "SPEED_LIMIT_30"},
      {{SignKind::SpeedLimit, 40}, "SPEED_LIMIT_40"},
      {{SignKind::SpeedLimit, 50}, "SPEED_LIMIT_50"},
      {{SignKind::SpeedLimit, 60}, "SPEED_LIMIT_60"},
      {{SignKind::SpeedLimit, 70}, "SPEED_LIMIT_60"},
      {{SignKind::SpeedLimit, 80}, "SPEED_LIMIT_90"},
      {{SignKind::SpeedLimit, 90}, "SPEED_LIMIT_90"},
      {{SignKind::SpeedLimit, 100}, "SPEED_LIMIT_100"},
      {{SignKind::SpeedLimit, 110}, std::nullopt},
      {{SignKind::SpeedLimit, 120}, "SPEED_LIMIT_120"},
      {{SignKind::SpeedLimit, 130}, "SPEED_LIMIT_130"},
      {{SignKind::SpeedLimit, 25}, std::nullopt},
      {{SignKind::Unknown, 30}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The number is added to the message because a failure in a loop doesn't otherwise tell which
    // row it was.
    EXPECT_EQ(carla_sign_word(c.sign), c.word) << c.sign.number;
  }
}

}  // namespace
}  // namespace korvane::carla
