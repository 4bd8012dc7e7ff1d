// A GPUDrive scene: the agents as objects with one sample per timestep, the map as road
// elements, and which tracks a predictor should attend to. build_gpudrive_scene fills it
// (gpudrive/scene_builder.hpp); gpudrive/scene_json.hpp writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::gpudrive {

struct Vector2 {
  double x = 0;  // metres, or metres per second for a velocity
  double y = 0;

  friend bool operator==(const Vector2&, const Vector2&) = default;
};

enum class AgentType : std::uint8_t { Vehicle = 0, Pedestrian = 1, Cyclist = 2 };

enum class RoadElementType : std::uint8_t {
  Lane = 0,
  RoadLine = 1,
  RoadEdge = 2,
  Crosswalk = 3,
  SpeedBump = 4,  // in the format's vocabulary; never written by the export
  StopSign = 5,
};

// One agent; the fields in the order of their keys.
struct Object {
  std::vector<Vector2> position;  // one per timestep
  double width = 0;
  double length = 0;
  double height = 0;
  std::uint32_t id = 0;
  std::vector<double> heading;     // radians, one per timestep
  std::vector<Vector2> velocity;   // one per timestep
  std::vector<bool> valid;         // one per timestep
  Vector2 goal_position;           // "goalPosition"
  AgentType type = AgentType::Vehicle;
  bool mark_as_expert = false;

  friend bool operator==(const Object&, const Object&) = default;
};

// One road element of the scene (not the map's road).
struct Road {
  RoadElementType type = RoadElementType::Lane;
  std::vector<Vector2> geometry;
  std::uint32_t id = 0;  // its position among the scene's roads
  std::int32_t map_element_id = 0;

  friend bool operator==(const Road&, const Road&) = default;
};

struct TrackToPredict {
  std::int32_t track_index = 0;
  std::int32_t difficulty = 0;

  friend bool operator==(const TrackToPredict&, const TrackToPredict&) = default;
};

struct Metadata {
  std::int32_t sdc_track_index = -1;
  std::vector<TrackToPredict> tracks_to_predict;
  std::vector<std::uint32_t> objects_of_interest;  // object ids

  friend bool operator==(const Metadata&, const Metadata&) = default;
};

struct Scene {
  std::string name;
  std::string scenario_id;
  std::vector<Object> objects;
  std::vector<Road> roads;
  Metadata metadata;

  friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace korvane::gpudrive
