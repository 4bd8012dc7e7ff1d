/*
 * Builds the controller list in two passes. The first walks the rules and lets each claim the
 * lights no earlier rule has; the second groups the remaining lights by junction and road. The set
 * of assigned lights joins the passes and keeps a light in one controller. Ids and names are given
 * last, from the finished list, so the order of rules and objects decides them.
 */
#include "opendrive/controllers.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "support/number.hpp"

namespace korvane::opendrive {

namespace {

bool is_light(const core::MapObject& object) {
  return std::holds_alternative<core::TrafficLightObject>(object.kind);
}

// (junction, road) as one text, absent values kept apart from every identifier.
std::string group_key(const std::optional<core::JunctionId>& junction,
                      const std::optional<core::RoadId>& road) {
  // The plus sign marks a value as present, even an empty one, and the zero character parts the
  // two halves. Junction j1 without a road gives "+j1" and a zero, while road j1 without a
  // junction gives a zero and "+j1".
  std::string key;
  if (junction) {
    key += '+';
    key += junction->text();
  }
  key += '\0';
  if (road) {
    key += '+';
    key += road->text();
  }
  return key;
}

}  // namespace

std::optional<core::JunctionId> light_junction(const core::Map& map,
                                               const core::MapObject& light) {
  if (light.lanes.empty()) return std::nullopt;
  const core::Lane* lane = map.lanes.get(light.lanes.front());
  if (lane == nullptr) return std::nullopt;
  const core::Road* road = map.roads.get(lane->road);
  if (road == nullptr) return std::nullopt;
  if (road->junction) return road->junction;
  // Traffic on a backward lane runs towards the road's start, so the junction ahead of it is the
  // predecessor. A link to another road gives no junction.
  const auto& link =
      lane->direction == core::Direction::Backward ? road->link.predecessor : road->link.successor;
  if (link) {
    if (const auto* junction = std::get_if<core::JunctionId>(&*link)) return *junction;
  }
  return std::nullopt;
}

std::vector<Controller> build_controllers(const core::Map& map) {
  // Every controller holds a light no other one does: room for one per light, so that the
  // list is made once rather than grown.
  std::vector<Controller> result;
  std::size_t lights = 0;
  for (const core::MapObject& object : map.objects) lights += is_light(object) ? 1 : 0;
  result.reserve(lights);
  std::unordered_set<core::ObjectId> assigned;
  for (std::size_t i = 0; i < map.rules.size(); ++i) {
    const auto* rule = std::get_if<core::TrafficLightRule>(&map.rules[i]);
    if (rule == nullptr) continue;
    std::vector<core::ObjectId> current;
    std::unordered_set<core::ObjectId> in_current;
    for (const core::ObjectId& id : rule->lights) {
      const core::MapObject* object = map.objects.get(id);
      // Two sets are needed: assigned holds the lights of earlier rules, in_current catches
      // repeats within this one. Lights a, a, b and then b, c in the next rule give controllers of
      // a, b and of c.
      if (object == nullptr || !is_light(*object) || assigned.contains(id) ||
          in_current.contains(id)) {
        continue;
      }
      in_current.insert(id);
      current.push_back(id);
    }
    if (current.empty()) continue;
    Controller controller;
    // The lookup cannot be null, as only lights found in the map were put in current.
    controller.junction = light_junction(map, *map.objects.get(current.front()));
    controller.rule = i;
    // Must come before the move below, which gives the list away.
    assigned.insert(current.begin(), current.end());
    controller.lights = std::move(current);
    result.push_back(std::move(controller));
  }

  std::unordered_map<std::string, std::size_t> groups;
  for (const core::MapObject& object : map.objects) {
    if (!is_light(object) || assigned.contains(object.id)) continue;
    const std::optional<core::JunctionId> junction = light_junction(map, object);
    std::optional<core::RoadId> road;
    if (!object.lanes.empty()) {
      if (const core::Lane* lane = map.lanes.get(object.lanes.front())) road = lane->road;
    }
    // The stored value is the index the new controller will have once it is pushed. For a known
    // key the existing index is kept and the light joins that controller.
    const auto [group, added] = groups.try_emplace(group_key(junction, road), result.size());
    if (added) {
      Controller controller;
      controller.junction = junction;
      result.push_back(std::move(controller));
    }
    result[group->second].lights.push_back(object.id);
    assigned.insert(object.id);
  }

  for (std::size_t k = 0; k < result.size(); ++k) {
    result[k].id.clear();
    support::append_uint(result[k].id, k);
    // front() is valid because neither pass leaves a controller without a light.
    result[k].name = result[k].lights.front().str();
  }
  return result;
}

}  // namespace korvane::opendrive
