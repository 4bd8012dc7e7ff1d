// A GPUDrive scene as the viewer reads it back: its own records, apart from the exporter's, so
// that a drawing shows what the file holds. Every field is required and may appear once; keys
// not listed are skipped; a record may also be an array of its field values in field order;
// null is no number. The reader's messages name the field, word or value at fault and where:
//
//   missing field `valid` at line 1 column 212
//   unknown variant `car`, expected one of `vehicle`, `pedestrian`, `cyclist` at line 3 column 9
//   invalid value: integer `-1`, expected u32 at line 1 column 80
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gpudrive/scene.hpp"
#include "support/json_error.hpp"
#include "support/result.hpp"

namespace korvane::viewer::gpudrive_scene {

struct Vector2 {
  double x = 0;
  double y = 0;
};

// The format's vocabularies, one enumeration each with the export's.
using gpudrive::AgentType;
using gpudrive::RoadElementType;

struct Object {
  std::vector<Vector2> position;  // one per timestep
  double width = 0;
  double length = 0;
  double height = 0;
  std::uint32_t id = 0;
  std::vector<double> heading;  // radians, one per timestep
  std::vector<Vector2> velocity;
  std::vector<bool> valid;  // one per timestep
  Vector2 goal_position;    // "goalPosition"
  AgentType type = AgentType::Vehicle;
  bool mark_as_expert = false;
};

struct Road {
  RoadElementType type = RoadElementType::Lane;
  std::vector<Vector2> geometry;
  std::uint32_t id = 0;
  // Through gpudrive::map_element_id_from_code: 0 to 3 and 5 to 20 kept, else -1.
  std::int32_t map_element_id = -1;
};

struct TrackToPredict {
  std::int32_t track_index = 0;
  std::int32_t difficulty = 0;
};

struct Metadata {
  std::int32_t sdc_track_index = 0;
  std::vector<TrackToPredict> tracks_to_predict;
  std::vector<std::uint32_t> objects_of_interest;
};

struct Scene {
  std::string name;
  std::string scenario_id;
  std::vector<Object> objects;
  std::vector<Road> roads;
  Metadata metadata;
};

// The whole text as one scene, with nothing but white space after it.
support::Result<Scene, support::JsonError> read_scene(std::string_view text);

}  // namespace korvane::viewer::gpudrive_scene
