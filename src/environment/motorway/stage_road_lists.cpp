/*
 * Builds the road and corridor lists for the motorway steps, matching roads by the text of their
 * ids. Junctions pass membership on from incoming to connecting roads: in the working list when
 * the incoming roads share a corridor, in the earthwork list when they are all held already. The
 * lookup tables hold views and pointers into the caller's entries instead of copies, so they serve
 * within a single call and must not outlive its arguments.
 */
#include "environment/motorway/stage_road_lists.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace korvane::environment {

namespace {

using RoadTexts = std::unordered_set<std::string_view>;

// The corridor of the first entry naming each road.
std::unordered_map<std::string_view, const std::string*> corridor_of(
    std::span<const CorridorRoad> given) {
  std::unordered_map<std::string_view, const std::string*> out;
  // try_emplace leaves a key that is already there alone, so a road listed under A and later under
  // B stays with A.
  for (const CorridorRoad& entry : given) out.try_emplace(entry.road.text(), &entry.corridor);
  return out;
}

// The corridor every incoming road of the junction belongs to, when there is one.
const std::string* junction_corridor(
    const core::Junction& junction,
    const std::unordered_map<std::string_view, const std::string*>& corridors) {
  // Stays null when the junction has no incoming roads, so such a junction passes on no corridor.
  const std::string* shared = nullptr;
  for (const core::RoadId& road : junction.incoming_roads) {
    const auto found = corridors.find(road.text());
    if (found == corridors.end()) return nullptr;
    // The strings are compared, not the pointers, because two entries of one corridor each hold
    // their own copy of its name.
    if (shared && *shared != *found->second) return nullptr;
    shared = found->second;
  }
  return shared;
}

}  // namespace

std::vector<CorridorRoad> working_corridor_roads(const core::Map& map,
                                                 std::span<const CorridorRoad> given) {
  std::vector<CorridorRoad> out(given.begin(), given.end());
  // Built from `given` and not from `out`, whose growth would move the strings the table points
  // to. It also means that connecting roads added for one junction do not count as corridor roads
  // at the next.
  const auto corridors = corridor_of(given);
  for (const core::Junction& junction : map.junctions) {
    const std::string* corridor = junction_corridor(junction, corridors);
    if (!corridor) continue;
    for (const core::RoadId& road : junction.connecting_roads) out.push_back({road, *corridor});
  }
  return out;
}

std::optional<core::RoadId> first_road_off_map(const core::Map& map,
                                               std::span<const CorridorRoad> working,
                                               std::span<const core::RoadId> auto_structure_roads) {
  // The working roads are searched first, so when both lists name a road the map lacks, the one
  // reported comes from here.
  for (const CorridorRoad& entry : working) {
    if (!map.roads.contains(entry.road)) return entry.road;
  }
  for (const core::RoadId& road : auto_structure_roads) {
    if (!map.roads.contains(road)) return road;
  }
  return std::nullopt;
}

std::vector<core::RoadId> stage_earthwork_roads(const core::Map& map,
                                                std::span<const CorridorRoad> working,
                                                std::span<const core::RoadId> plan_crossroads,
                                                std::span<const core::RoadId> auto_structure_roads) {
  std::vector<core::RoadId> out;
  for (const CorridorRoad& entry : working) out.push_back(entry.road);
  out.insert(out.end(), plan_crossroads.begin(), plan_crossroads.end());
  RoadTexts held;
  // Repeats among the working roads and crossroads stay in `out`; the set serves only the tests
  // below.
  for (const core::RoadId& road : out) held.insert(road.text());
  for (const core::RoadId& road : auto_structure_roads) {
    // insert reports whether the text was new, so an auto-structure road listed twice is added
    // once.
    if (held.insert(road.text()).second) out.push_back(road);
  }
  // The junctions look at the list as it stands before any of them adds to it.
  for (const core::Junction& junction : map.junctions) {
    // all_of is true of an empty list, so a junction without incoming roads adds its connecting
    // roads here, though it adds none to the working list.
    const bool all_held =
        std::all_of(junction.incoming_roads.begin(), junction.incoming_roads.end(),
                    [&](const core::RoadId& road) { return held.contains(road.text()); });
    if (!all_held) continue;
    // Added without a look in `held`, so a connecting road that the working list already brought
    // in appears again.
    out.insert(out.end(), junction.connecting_roads.begin(), junction.connecting_roads.end());
  }
  return out;
}

std::vector<ProfileRoad> earthwork_road_entries(std::span<const CorridorRoad> given,
                                                std::span<const core::RoadId> auto_structure_roads) {
  std::vector<ProfileRoad> out;
  RoadTexts named;
  for (const CorridorRoad& entry : given) {
    out.push_back({entry.road, entry.corridor});
    named.insert(entry.road.text());
  }
  for (const core::RoadId& road : auto_structure_roads) {
    // `named` is not extended here, so an auto-structure road given twice gets two entries.
    if (!named.contains(road.text())) out.push_back({road, std::nullopt});
  }
  return out;
}

std::vector<CorridorSetting> corridor_settings(std::span<const CorridorSpec> corridors) {
  std::vector<CorridorSetting> out;
  out.reserve(corridors.size());
  for (const CorridorSpec& corridor : corridors) {
    out.push_back({corridor.name, corridor.explicit_structures, corridor.shared_deck});
  }
  return out;
}

bool motorway_steps_needed(const core::Map& map, const EnvironmentSpec& spec) {
  // These tests only ask whether lists are empty, so the scan over the roads runs only when all
  // three are.
  if (!spec.corridors.empty() || !spec.auto_structure_roads.empty() || !map.structures.empty()) {
    return true;
  }
  return std::any_of(map.roads.begin(), map.roads.end(), [](const core::Road& road) {
    return road.form == core::RoadForm::Motorway || road.form == core::RoadForm::SlipRoad;
  });
}

}  // namespace korvane::environment
