/*
 * Fills the network's lookups from the map's objects and rules, one kind at a time, each lane they
 * name becoming entries under a light, a lane or a rule's index. lane_junction is the common step
 * from a lane to its junction, and register_light the common writer for light objects and light
 * rules. A rule's index is its position in the map's rules.
 */
#include "sumo/assemble.hpp"

#include <variant>
#include <vector>

namespace korvane::sumo {

namespace {

bool is_traffic_light(const core::MapObject& object) {
  return std::holds_alternative<core::TrafficLightObject>(object.kind);
}

void add_light_rule(SumoNetwork& network, std::uint64_t index, const core::TrafficLightRule& rule) {
  const core::Map& map = network.map;
  if (rule.lights.empty() || map.objects.empty()) return;
  // Keeps only the listed identifiers that the map holds as traffic lights. The pointers lead into
  // the rule, which outlives this call.
  std::vector<const core::ObjectId*> lights;
  for (const core::ObjectId& light : rule.lights) {
    const core::MapObject* object = map.objects.get(light);
    if (object && is_traffic_light(*object)) lights.push_back(&light);
  }
  // A rule with no light left records nothing at all, not even the junctions of its lanes.
  if (lights.empty()) return;
  for (const core::LaneId& lane : rule.lanes) {
    // Each light is paired with each lane, so two lights and three lanes make six registrations.
    for (const core::ObjectId* light : lights) register_light(network, *light, lane);
    if (auto junction = lane_junction(map, lane)) {
      network.rule_junctions[index].insert(std::move(*junction));
    }
  }
}

void add_right_of_way_rule(SumoNetwork& network, const core::RightOfWayRule& rule) {
  // The junctions of both sides are recorded, so a rule that lists only yielding lanes still marks
  // the junctions they lead into.
  for (const auto* lanes : {&rule.right_of_way, &rule.yielding}) {
    for (const core::LaneId& lane : *lanes) {
      if (auto junction = lane_junction(network.map, lane)) {
        network.right_of_way_junctions.insert(std::move(*junction));
      }
    }
  }
  network.priority_lanes.insert(rule.right_of_way.begin(), rule.right_of_way.end());
  network.yielding_lanes.insert(rule.yielding.begin(), rule.yielding.end());
}

// Keeps for each lane the lowest limit and the indices of the rules that set it. If rules 4, 5, 6
// and 7 give a lane 20, 15, 15 and 20, the entry starts as 20 with rule 4, drops to 15 with rule 5
// alone, gains rule 6 and ignores rule 7.
void add_speed_rule(SumoNetwork& network, std::uint64_t index, const core::SpeedLimitRule& rule) {
  const double limit = rule.limit.value;
  for (const core::LaneId& lane : rule.lanes) {
    auto [entry, added] = network.lane_speeds.try_emplace(lane, LaneSpeedLimit{limit, {}});
    LaneSpeedLimit& speed = entry->second;
    if (speed.limit > limit) {
      speed.limit = limit;
      speed.rules.clear();
    }
    // A lane listed twice in one rule must not record the index twice. Comparing with the last
    // entry is enough, because the rules are visited in rising index order.
    if (speed.limit == limit && (speed.rules.empty() || speed.rules.back() != index)) {
      speed.rules.push_back(index);
    }
  }
}

}  // namespace

std::optional<core::JunctionId> lane_junction(const core::Map& map, const core::LaneId& lane) {
  const core::Lane* found = map.lanes.get(lane);
  if (!found) return std::nullopt;
  const core::Road* road = map.roads.get(found->road);
  if (!road) return std::nullopt;
  // This comes before the link is looked at, so a lane inside a junction gets that junction even
  // if its road links to something else.
  if (road->junction) return road->junction;
  const auto& link = found->direction == core::Direction::Forward ? road->link.successor
                                                                  : road->link.predecessor;
  if (!link) return std::nullopt;
  if (const auto* junction = std::get_if<core::JunctionId>(&*link)) return *junction;
  return std::nullopt;
}

void register_light(SumoNetwork& network, const core::ObjectId& light, const core::LaneId& lane) {
  network.light_lanes[light].insert(lane);
  if (auto junction = lane_junction(network.map, lane)) {
    network.signal_junctions[std::move(*junction)].insert(light);
  }
}

SumoNetwork assemble_sumo_network(const core::Map& map,
                                  std::optional<double> curve_lateral_acceleration) {
  SumoNetwork network(map);
  network.names = name_sumo_elements(map);
  network.curve_lateral_acceleration = curve_lateral_acceleration;
  network.sampling_step = map.metadata.sampling.max_segment_length;

  for (const core::MapObject& object : map.objects) {
    if (!is_traffic_light(object)) continue;
    for (const core::LaneId& lane : object.lanes) register_light(network, object.id, lane);
  }
  for (std::uint64_t i = 0; i < map.rules.size(); ++i) {
    if (const auto* light = std::get_if<core::TrafficLightRule>(&map.rules[i])) {
      add_light_rule(network, i, *light);
    }
  }
  for (const core::Rule& rule : map.rules) {
    if (const auto* way = std::get_if<core::RightOfWayRule>(&rule)) {
      add_right_of_way_rule(network, *way);
    }
  }
  // The position is needed as well as the rule, since it is what the lane's entry stores.
  for (std::uint64_t i = 0; i < map.rules.size(); ++i) {
    if (const auto* limit = std::get_if<core::SpeedLimitRule>(&map.rules[i])) {
      add_speed_rule(network, i, *limit);
    }
  }
  return network;
}

}  // namespace korvane::sumo
