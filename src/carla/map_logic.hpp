// "map_logic.carla": which placed prop is the traffic light of which OpenDRIVE signal, which
// lights cycle together (one group per controller), how long each colour lasts and which lanes
// each light governs. With it CARLA adopts the package's light props as its signals.
//
//   {
//     "TrafficLights": [
//       {"ActorName": "Town_TrafficLight_Post_0", "SignalID": "12", "JunctionID": 7,
//        "TrafficLightGroupID": "0",
//        "Timing": {"RedDuration": 2.0, "GreenDuration": 10.0, "AmberDuration": 3.0,
//                   "AmberBlinkInterval": 0.25},
//        "Modules": [{"LaneIds": [-1, -2]}]}
//     ]
//   }
//
// The OpenDRIVE ids come from one OpenDriveIds::assign and one build_controllers per export
// (LightControllers indexes the lights once), so a town of many lights stays linear.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "carla/carla_options.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "opendrive/controllers.hpp"
#include "opendrive/opendrive_ids.hpp"
#include "support/json_writer.hpp"

namespace korvane::carla {

inline constexpr double kAmberBlinkInterval = 0.25;

// Seconds of each colour: the furniture settings' times, or their defaults without them.
struct LightTiming {
  double red = 2.0;
  double green = 10.0;
  double amber = 3.0;
};

LightTiming light_timing(const std::optional<FurnitureSettings>& furniture);

struct TrafficLightLogic {
  std::string actor_name;  // the light's body mesh name
  std::string signal_id;   // "" when the object has none
  std::int64_t junction_id = -1;
  std::string group_id;  // the controller's id, "" without one
  double red = 2.0;
  double green = 10.0;
  double amber = 3.0;
  double amber_blink = kAmberBlinkInterval;
  std::vector<std::vector<std::int64_t>> modules;  // one module: its lane numbers
};

std::string map_logic_json(std::span<const TrafficLightLogic> lights);
// The same object at the writer's next value, each light's numbers told to the writer as its
// actor's (JsonWriter::about).
void write_map_logic(support::JsonWriter& json, std::span<const TrafficLightLogic> lights);

// An OpenDRIVE id text read as a signed 64-bit decimal with an optional "+" or "-": "+7" -> 7,
// "-3" -> -3; -1 for "", a sign alone, any other character, or a value out of range.
std::int64_t opendrive_junction_number(std::string_view text);

// The export's controllers as the package's .xodr holds them: one whose junction the file
// does not write (opendrive::unwritten_junctions) belongs to none there, so that no light's
// logic names a junction the file lacks.
std::vector<opendrive::Controller> package_controllers(
    const core::Map& map, std::vector<opendrive::Controller> controllers);

// The controllers of an export, with the first (in list order) that switches each light.
class LightControllers {
 public:
  explicit LightControllers(std::vector<opendrive::Controller> controllers);
  const opendrive::Controller* find(const core::ObjectId& light) const;

 private:
  std::vector<opendrive::Controller> controllers_;
  std::unordered_map<core::ObjectId, std::size_t> first_;  // looked up only, never walked
};

// The OpenDRIVE signal id of a traffic light or traffic sign, "" for any other object or one
// the map does not hold.
std::string opendrive_signal_id(const core::Map& map, const opendrive::OpenDriveIds& ids,
                                const core::ObjectId& object);

// The logic of one light: its controller's group and junction, the OpenDRIVE numbers of its
// lanes (lanes without one left out) as its one module, the timing.
TrafficLightLogic traffic_light_logic(const core::Map& map, const opendrive::OpenDriveIds& ids,
                                      const LightControllers& controllers,
                                      const core::ObjectId& light,
                                      std::span<const core::LaneId> lanes,
                                      std::string actor_name, const LightTiming& timing);

}  // namespace korvane::carla
