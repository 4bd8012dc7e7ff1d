// Which roads the motorway steps of the environment stage work: the corridor roads being
// worked, the roads whose ground the earthworks shape, the roads given to the corridor
// structures, and whether the steps run at all.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/motorway/corridor_profile.hpp"
#include "environment/records/corridor_records.hpp"
#include "environment/records/environment_desc.hpp"

namespace korvane::environment {

// The corridor roads given, in order, then, for each junction of the map in arena order whose
// incoming roads (one at least) all belong to one corridor (the first entry naming a road
// counts; corridor names compared byte for byte), its connecting roads with that corridor.
std::vector<CorridorRoad> working_corridor_roads(const core::Map& map,
                                                 std::span<const CorridorRoad> given);

// The first of the working roads, then of the auto-structure roads, that the map lacks.
std::optional<core::RoadId> first_road_off_map(const core::Map& map,
                                               std::span<const CorridorRoad> working,
                                               std::span<const core::RoadId> auto_structure_roads);

// The working roads (repeats kept), the plan crossroads, the auto-structure roads not held
// yet, then the connecting roads of every junction all of whose incoming roads those hold (a
// junction without incoming roads among them).
std::vector<core::RoadId> stage_earthwork_roads(const core::Map& map,
                                                std::span<const CorridorRoad> working,
                                                std::span<const core::RoadId> plan_crossroads,
                                                std::span<const core::RoadId> auto_structure_roads);

// Every corridor road given, with its corridor, then every auto-structure road no corridor
// road names, with none.
std::vector<ProfileRoad> earthwork_road_entries(std::span<const CorridorRoad> given,
                                                std::span<const core::RoadId> auto_structure_roads);

// One per corridor, in order: its name, whether its structures are explicit, its shared deck.
std::vector<CorridorSetting> corridor_settings(std::span<const CorridorSpec> corridors);

// Whether the map has motorway business: a corridor or an auto-structure road described, a
// structure built, or a motorway or slip road on the map.
bool motorway_steps_needed(const core::Map& map, const EnvironmentSpec& spec);

}  // namespace korvane::environment
