// The placed furniture of a map: lights first, then signs, numbered per build, poles kept
// apart, and the meshes each record hands the package.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "carla/furniture/furniture_build.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/junctions.hpp"
#include "furniture_fixture.hpp"
#include "opendrive/placement.hpp"

namespace korvane::carla {
namespace {

// The order is kept, as the callers compare both the names and their sequence.
std::vector<std::string> names(const std::vector<core::Mesh>& meshes) {
  std::vector<std::string> out;
  for (const core::Mesh& mesh : meshes) out.push_back(mesh.name);
  return out;
}

TEST(FurnitureBuild, NothingToPlace) {
  // A road with a lane but no lights or signs gives two empty lists and no error.
  const FurnitureMeshes none = build_furniture_meshes(test::road_map({{}}), "Town", {}, {});
  EXPECT_TRUE(none.lights.empty());
  EXPECT_TRUE(none.signs.empty());
  // Only a sidewalk to stand beside: no carriageway, nothing placed.
  core::Map walk = test::road_map({{core::Side::Right, 2.0, core::LaneType::Sidewalk}});
  // Both objects name the sidewalk lane, so they do refer to a lane that exists; what is lacking
  // is a lane for traffic.
  test::add_light(walk, "object/light", {50, -1, 5}, {test::lane_id(0)});
  test::add_sign(walk, "object/sign", "stop", {50, -1, 2}, {test::lane_id(0)});
  const FurnitureMeshes placed = build_furniture_meshes(walk, "Town", {}, {});
  EXPECT_TRUE(placed.lights.empty());
  EXPECT_TRUE(placed.signs.empty());
}

// Lights and signs count separately, so the only sign is number 0 even after two lights. Within
// each kind the order is that of the map.
TEST(FurnitureBuild, LightsThenSignsEachNumberedFromZero) {
  core::Map map = test::road_map({{}});
  // The sign comes first in the map; lights are placed first all the same.
  test::add_sign(map, "object/sign", "274-30", {90, -1.75, 2.5}, {test::lane_id(0)});
  test::add_light(map, "object/l1", {30, -1.75, 5}, {test::lane_id(0)});
  test::add_light(map, "object/l2", {70, -1.75, 5}, {test::lane_id(0)});
  const FurnitureMeshes placed = build_furniture_meshes(map, "Town", {}, {});
  // The counts are asserted first because the records are indexed below.
  ASSERT_EQ(placed.lights.size(), 2u);
  ASSERT_EQ(placed.signs.size(), 1u);
  // A light hands over two meshes, its post and then its lamps, under one number. A sign has no
  // lamps and hands over only its post.
  EXPECT_EQ(names(furniture_record_meshes(placed.lights)),
            (std::vector<std::string>{"Town_TrafficLight_Post_0", "Town_TrafficLight_Lamps_0",
                                      "Town_TrafficLight_Post_1", "Town_TrafficLight_Lamps_1"}));
  EXPECT_EQ(names(furniture_record_meshes(placed.signs)),
            (std::vector<std::string>{"Town_TrafficSign_Post_0"}));

  const FurnitureRecord& light = placed.lights[0];
  EXPECT_EQ(light.object, core::ObjectId("object/l1"));
  EXPECT_EQ(light.road, test::kRoad);
  EXPECT_EQ(light.lanes, std::vector{test::lane_id(0)});
  EXPECT_EQ(light.kind, core::MeshKind::TrafficLight);
  // The record type is shared by both kinds, so a light leaves the sign's reading at Unknown and
  // has no code.
  EXPECT_EQ(light.sign.kind, SignKind::Unknown);
  EXPECT_FALSE(light.code);
  EXPECT_TRUE(light.lamps);
  EXPECT_NEAR(light.arm_length, 2.85, 1e-12);
  const FurnitureRecord& sign = placed.signs[0];
  EXPECT_EQ(sign.kind, core::MeshKind::TrafficSign);
  // The text 274-30 is split at the dash into type 274 and subtype 30. The reading takes it as a
  // speed limit of 30, and the code keeps both parts as text beside the number.
  EXPECT_EQ(sign.sign, (SignReading{SignKind::SpeedLimit, 30}));
  EXPECT_EQ(sign.code, (SignalCode{30.0, "274", "30", "DE"}));
  EXPECT_FALSE(sign.lamps);
  EXPECT_FALSE(sign.stop_line);
  EXPECT_EQ(sign.arm_length, 0);
  for (const FurnitureRecord* record : {&placed.lights[0], &placed.lights[1], &placed.signs[0]}) {
    // The heading is optional and is dereferenced on the next line, so it must be present first.
    // The pose is the position followed by that heading.
    ASSERT_TRUE(record->heading);
    EXPECT_EQ(record->pose(), (std::array{record->position.x, record->position.y,
                                          record->position.z, *record->heading}));
  }
}

// The light is placed first and keeps its spot at x = 50, though the sign comes first in the map.
// The sign has to give way: it goes from 50.5 to 49.0, which leaves 1 m between the two poles.
TEST(FurnitureBuild, SignsMoveAwayFromLights) {
  core::Map map = test::road_map({{}});
  test::add_sign(map, "object/sign", "stop", {52.5, -1.75, 2.5}, {test::lane_id(0)});
  test::add_light(map, "object/light", {50, -1.75, 5}, {test::lane_id(0)});
  const FurnitureMeshes placed = build_furniture_meshes(map, "Town", {}, {});
  ASSERT_EQ(placed.lights.size(), 1u);
  ASSERT_EQ(placed.signs.size(), 1u);
  EXPECT_NEAR(placed.lights[0].position.x, 50, 1e-9);
  EXPECT_NEAR(placed.signs[0].position.x, 49.0, 1e-9);  // 50.5 was 0.5 m from the light
}

TEST(FurnitureBuild, FurnitureValuesAsGiven) {
  core::Map map = test::road_map({{}});
  test::add_light(map, "object/light", {50, -1.75, 5}, {test::lane_id(0)});
  FurnitureSettings furniture;
  // Only this value differs from the defaults, and it must reach the lamp mesh unchanged.
  furniture.lamp_diameter = 0.2;
  const FurnitureMeshes placed = build_furniture_meshes(map, "Town", {}, furniture);
  ASSERT_EQ(placed.lights.size(), 1u);
  const core::Mesh& lamps = *placed.lights[0].lamps;
  double low = 1e9;
  double high = -1e9;
  // The first 12 vertices of the lamps mesh are taken as one lamp; its extent in height is then
  // the diameter. Taking more vertices would bring in the other lamps.
  for (std::size_t i = 0; i < 12; ++i) {
    low = std::min(low, lamps.positions[i].z);
    high = std::max(high, lamps.positions[i].z);
  }
  EXPECT_NEAR(high - low, 0.2, 1e-12);
  double bottom = 1e9;
  double top = -1e9;
  // The post mesh keeps all its parts in one vertex array, so the vertices of slot 1 are reached
  // through its triangles. Shared vertices are visited more than once, which does no harm to a
  // minimum and maximum.
  for (const core::Triangle& t : test::triangles_of(placed.lights[0].mesh, 1)) {
    for (const std::uint32_t i : t) {
      bottom = std::min(bottom, placed.lights[0].mesh.positions[i].z);
      top = std::max(top, placed.lights[0].mesh.positions[i].z);
    }
  }
  EXPECT_NEAR(top - bottom, 0.75, 1e-12);
}

TEST(FurnitureBuild, SmallTownLightsOnTheirSidewalks) {
  core::MapDescription description = core::fixtures::four_arm_crossroads();
  // The furniture goes into the description before the map is built, so its objects and rules are
  // part of the built map.
  core::fixtures::add_crossroads_furniture(description);
  const core::Map map = core::fixtures::build_ok(description);
  const FurnitureMeshes placed = build_furniture_meshes(map, "Town", {}, {});
  ASSERT_EQ(placed.lights.size(), 4u);
  EXPECT_TRUE(placed.signs.empty());
  for (std::size_t i = 0; i < placed.lights.size(); ++i) {
    const FurnitureRecord& light = placed.lights[i];
    SCOPED_TRACE(light.object.str());
    const core::Road& road = *map.roads.get(light.road);
    // The projection turns the world position into road coordinates, where t is the sideways
    // distance from the reference line. Its sign depends on the side of the road, hence the
    // absolute value below.
    const auto at = opendrive::project_onto_road(map, road, light.position);
    ASSERT_TRUE(at);
    // 0.6 m into the 2 m sidewalk beyond the 3.5 m lane, at its 0.15 m height.
    EXPECT_NEAR(std::fabs(at->t), 4.1, 1e-6);
    EXPECT_NEAR(light.position.z, core::fixtures::kKerbHeight, 1e-9);
    // Comparing only with earlier lights covers each pair once and never a light with itself.
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_GE(core::plan_distance(light.position, placed.lights[j].position), 1.0);
    }
    // The stop line of the rule that names the light.
    std::optional<core::Point3> stop;
    // Rules of other kinds give a null pointer and are passed over, as are light rules that do not
    // name exactly this one light.
    for (const core::Rule& rule : map.rules) {
      const auto* lights = std::get_if<core::TrafficLightRule>(&rule);
      if (lights == nullptr || lights->lights != std::vector{light.object}) continue;
      // The list is indexed next, so its size is asserted first.
      ASSERT_EQ(lights->stop_lines.size(), 1u);
      stop = opendrive::object_center_and_length(map.objects.get(lights->stop_lines[0])->geometry)
                 .center;
    }
    // Without a matching rule there would be nothing to compare, and the light must have found its
    // line as well.
    ASSERT_TRUE(stop);
    ASSERT_TRUE(light.stop_line);
    // The points are compared with no tolerance: the record must hold the very centre computed
    // from the stop line's geometry.
    EXPECT_EQ(*light.stop_line, *stop);
  }
}

}  // namespace
}  // namespace korvane::carla
