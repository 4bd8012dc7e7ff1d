/*
 * Gathers what the package says about each traffic light and writes it as JSON. A controller list
 * goes through package_controllers before LightControllers indexes it, because the index keeps its
 * own list and later changes would not reach it. traffic_light_logic then joins that index with
 * the OpenDRIVE ids into one record per light, and write_map_logic prints the records in the order
 * given.
 */
#include "carla/map_logic.hpp"

#include <charconv>
#include <variant>

#include "carla/package_json.hpp"
#include "opendrive/connection_index.hpp"
#include "opendrive/written_links.hpp"

namespace korvane::carla {

LightTiming light_timing(const std::optional<FurnitureSettings>& furniture) {
  // Without settings the times come from the defaults of FurnitureSettings, not from those of
  // LightTiming, so the two sets have to be kept equal.
  const FurnitureSettings settings = furniture.value_or(FurnitureSettings{});
  return LightTiming{settings.red_duration, settings.green_duration, settings.amber_duration};
}

std::string map_logic_json(std::span<const TrafficLightLogic> lights) {
  support::JsonWriter json = package_json_writer();
  write_map_logic(json, lights);
  return package_json_text(json);
}

void write_map_logic(support::JsonWriter& json, std::span<const TrafficLightLogic> lights) {
  json.begin_object();
  json.key("TrafficLights").begin_array();
  for (const TrafficLightLogic& light : lights) {
    json.about(light.actor_name);
    json.begin_object();
    json.key("ActorName").string(light.actor_name);
    json.key("SignalID").string(light.signal_id);
    json.key("JunctionID").integer(light.junction_id);
    json.key("TrafficLightGroupID").string(light.group_id);
    json.key("Timing").begin_object();
    json.key("RedDuration").number(light.red);
    json.key("GreenDuration").number(light.green);
    json.key("AmberDuration").number(light.amber);
    json.key("AmberBlinkInterval").number(light.amber_blink);
    json.end_object();
    json.key("Modules").begin_array();
    for (const std::vector<std::int64_t>& lanes : light.modules) {
      json.begin_object();
      json.key("LaneIds").begin_array();
      for (const std::int64_t lane : lanes) json.integer(lane);
      json.end_array();
      json.end_object();
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

std::int64_t opendrive_junction_number(std::string_view text) {
  std::string_view digits = text;
  // std::from_chars accepts a leading minus but no plus, so the plus is removed by hand. Without
  // the inner check "+-7" would then be read as -7.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return -1;  // one sign only
  }
  std::int64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // Parsing must consume the whole text: "12a" stops at the "a" and gives -1, not 12.
  if (digits.empty() || error != std::errc() || stop != end) return -1;
  return value;
}

std::vector<opendrive::Controller> package_controllers(
    const core::Map& map, std::vector<opendrive::Controller> controllers) {
  const auto unwritten = opendrive::unwritten_junctions(map, opendrive::ConnectionIndex(map));
  for (opendrive::Controller& controller : controllers) {
    if (controller.junction && unwritten.contains(*controller.junction)) {
      // Only the junction is cleared. The controller keeps its id and lights, so those lights
      // still cycle as one group.
      controller.junction.reset();
    }
  }
  return controllers;
}

LightControllers::LightControllers(std::vector<opendrive::Controller> controllers)
    : controllers_(std::move(controllers)) {
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    // try_emplace leaves an existing entry alone, which is what makes the first controller win: a
    // light listed by controllers 0 and 2 stays with 0. Indices are stored, and find returns a
    // pointer into controllers_ that must not outlive this object.
    for (const core::ObjectId& light : controllers_[i].lights) first_.try_emplace(light, i);
  }
}

const opendrive::Controller* LightControllers::find(const core::ObjectId& light) const {
  const auto found = first_.find(light);
  return found == first_.end() ? nullptr : &controllers_[found->second];
}

std::string opendrive_signal_id(const core::Map& map, const opendrive::OpenDriveIds& ids,
                                const core::ObjectId& object) {
  const core::MapObject* record = map.objects.get(object);
  // The kind is checked before the id is asked for, so other objects yield "" even if they have an
  // id.
  if (record == nullptr || (!std::holds_alternative<core::TrafficLightObject>(record->kind) &&
                            !std::holds_alternative<core::TrafficSignObject>(record->kind))) {
    return {};
  }
  auto id = ids.require_object(object);
  return id ? std::string(*id) : std::string();
}

TrafficLightLogic traffic_light_logic(const core::Map& map, const opendrive::OpenDriveIds& ids,
                                      const LightControllers& controllers,
                                      const core::ObjectId& light,
                                      std::span<const core::LaneId> lanes,
                                      std::string actor_name, const LightTiming& timing) {
  TrafficLightLogic logic;
  logic.actor_name = std::move(actor_name);
  logic.signal_id = opendrive_signal_id(map, ids, light);
  // junction_id keeps its default of -1 when there is no controller, the controller has no
  // junction, or the junction has no id.
  if (const opendrive::Controller* controller = controllers.find(light)) {
    logic.group_id = controller->id;
    if (controller->junction) {
      if (auto junction = ids.require_junction(*controller->junction)) {
        logic.junction_id = opendrive_junction_number(*junction);
      }
    }
  }
  std::vector<std::int64_t> numbers;
  for (const core::LaneId& lane : lanes) {
    if (auto number = ids.require_lane(lane)) numbers.push_back(*number);
  }
  // Pushed even when no lane had a number, so a light has exactly one module, possibly with an
  // empty lane list.
  logic.modules.push_back(std::move(numbers));
  logic.red = timing.red;
  logic.green = timing.green;
  logic.amber = timing.amber;
  return logic;
}

}  // namespace korvane::carla
