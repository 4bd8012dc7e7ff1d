// The scene's JSON text and the export's error texts, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gpudrive/gpudrive_error.hpp"
#include "gpudrive/scene_json.hpp"
#include "support/format.hpp"

namespace korvane::gpudrive {
namespace {

// The metadata text of a Scene whose metadata was left at its defaults: index -1 and two empty
// lists. The scene's own closing brace is not part of it, so the test appends one.
constexpr char kEmptyMetadata[] =
    "\"metadata\":{\"sdc_track_index\":-1,\"tracks_to_predict\":[],\"objects_of_interest\":[]}";

TEST(GpuDriveSceneJson, EmptyScene) {
  Scene scene;
  scene.name = "demo";
  scene.scenario_id = "demo";
  EXPECT_EQ(scene_json(scene), std::string("{\"name\":\"demo\",\"scenario_id\":\"demo\","
                                           "\"objects\":[],\"roads\":[],") +
                                   kEmptyMetadata + "}");
}

TEST(GpuDriveSceneJson, NameEscapes) {
  Scene scene;
  // The literal is split after \x01 because a hex escape takes in all hex digits that follow it:
  // unsplit, \x01e would be the single byte 0x1e.
  scene.name = "a\"b\\c\td\x01" "e\xc3\xa9";
  EXPECT_EQ(scene_json(scene).substr(0, 30), "{\"name\":\"a\\\"b\\\\c\\td\\u0001e\xc3\xa9\",");
}

TEST(GpuDriveSceneJson, NumbersObjectsRoadsAndMetadata) {
  struct Case {
    double value;
    std::string text;
  };
  // The rows pin where the notation changes: 1e15 is spelled out but 1e16 takes an exponent, and
  // 0.00001 is plain but 0.000001 becomes 1e-6. JSON has no NaN or infinity, so they become null.
  const std::vector<Case> numbers = {
      {3.0, "3.0"},          {0.1, "0.1"},         {-0.0, "-0.0"},
      {1e16, "1e+16"},       {12345.5, "12345.5"}, {0.000001, "1e-6"},
      {0.00001, "0.00001"},  {1e15, "1000000000000000.0"},
      {std::nan(""), "null"}, {-std::numeric_limits<double>::infinity(), "null"},
  };
  Scene scene;
  Object object;
  // The heading array carries the number cases, ten entries beside one position and two valid
  // flags: the writer takes each array at its own length.
  for (const Case& c : numbers) object.heading.push_back(c.value);
  object.position = {{1, -2}};
  object.velocity = {{0, 0}};
  object.valid = {true, false};
  object.width = 2;
  object.length = 4.6;
  object.height = 1.6;
  object.id = 1;
  object.goal_position = {5, 0.5};
  object.type = AgentType::Cyclist;
  scene.objects.push_back(object);
  scene.roads.push_back(Road{RoadElementType::StopSign, {{1, 2}}, 0, 17});
  scene.roads.push_back(Road{RoadElementType::RoadEdge, {}, 1, 15});
  // Track 2 is written although the scene holds one object: the writer does not check indices
  // against the objects.
  scene.metadata = Metadata{0, {{0, -3}, {2, 0}}, {3}};
  std::string headings;
  for (const Case& c : numbers) headings += (headings.empty() ? "" : ",") + c.text;
  EXPECT_EQ(scene_json(scene),
            "{\"name\":\"\",\"scenario_id\":\"\",\"objects\":[{\"position\":[{\"x\":1.0,\"y\":-2.0}],"
            "\"width\":2.0,\"length\":4.6,\"height\":1.6,\"id\":1,\"heading\":[" +
                headings +
                "],\"velocity\":[{\"x\":0.0,\"y\":0.0}],\"valid\":[true,false],"
                "\"goalPosition\":{\"x\":5.0,\"y\":0.5},\"type\":\"cyclist\","
                "\"mark_as_expert\":false}],\"roads\":[{\"type\":\"stop_sign\",\"geometry\":"
                "[{\"x\":1.0,\"y\":2.0}],\"id\":0,\"map_element_id\":17},{\"type\":\"road_edge\","
                "\"geometry\":[],\"id\":1,\"map_element_id\":15}],\"metadata\":{"
                "\"sdc_track_index\":0,\"tracks_to_predict\":[{\"track_index\":0,\"difficulty\":-3},"
                "{\"track_index\":2,\"difficulty\":0}],\"objects_of_interest\":[3]}}");
}

// Codes outside 0 to 20 and the gap at 4 come back as -1. The pair 20 and 21 pins the upper edge.
TEST(GpuDriveSceneJson, ElementCodesReadBack) {
  EXPECT_EQ(map_element_id_from_code(20), 20);
  EXPECT_EQ(map_element_id_from_code(21), -1);
  EXPECT_EQ(map_element_id_from_code(4), -1);
  EXPECT_EQ(map_element_id_from_code(-3), -1);
  EXPECT_EQ(map_element_id_from_code(0), 0);
  EXPECT_EQ(map_element_id_from_code(5), 5);
}

TEST(GpuDriveError, DisplayTexts) {
  EXPECT_EQ(GpuDriveError(core::GeometryError::zero_length_vector()).message(),
            core::GeometryError::zero_length_vector().message());
  // Error texts spell 1e21 out in full, unlike the JSON writer, which has already switched to an
  // exponent at 1e16.
  EXPECT_EQ(GpuDriveError::no_route(support::format("a timestep of {} s gets nowhere", 1e21))
                .message(),
            "no agent route could be found: a timestep of 1000000000000000000000 s gets nowhere. "
            "A GPUDrive scene is a map and the agents driving it; a scene with no objects loads, "
            "but there is nothing in it to control");
  // The text field is the bare reason, while message() wraps it in the sentences checked above.
  EXPECT_EQ(GpuDriveError::no_route(support::format("{} m/s is not a speed", -0.0)).text,
            "-0 m/s is not a speed");
  EXPECT_EQ(GpuDriveError::unusable("s.yaml: EOF while parsing a value").message(),
            "the scenario is unusable: s.yaml: EOF while parsing a value");
  EXPECT_EQ(GpuDriveError::malformed("disk full").message(),
            "the GPUDrive scene is malformed: disk full");
}

}  // namespace
}  // namespace korvane::gpudrive
