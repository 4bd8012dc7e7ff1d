// What a map is generated from: its road network, and the settings of the environment
// stage that runs on the built network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/description/map_description.hpp"
#include "core/map/map.hpp"
#include "core/map/metadata.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/ground_settings.hpp"

namespace korvane::core {

struct Project {
  // The description of a map made here, or the built map a reader produced.
  std::variant<MapDescription, Map> network;
  // The environment stage's lists; its ground and building-rule slots stay empty here.
  environment::EnvironmentSpec environment;
  // The land settings, while land generation is on.
  std::optional<environment::GroundSettings> ground;
  // The resolved rule text of the town's buildings and its seed.
  std::optional<std::string> building_rules;
  std::uint64_t building_seed = 0;

  friend bool operator==(const Project&, const Project&) = default;
};

// A project of this description, or of this read map; nothing else set.
Project generated_project(MapDescription description);
Project read_project(Map map);

bool is_read(const Project& project);

// The description of a project made here; null for a read one.
MapDescription* description_of(Project& project);
const MapDescription* description_of(const Project& project);

// The metadata the map says about itself: the description's, or the read map's.
const MapMetadata& project_metadata(const Project& project);

// The record the environment stage runs with: the lists, with the ground settings (and
// their seed) and the building rules (with theirs) filled in.
environment::EnvironmentSpec environment_spec(const Project& project);

}  // namespace korvane::core
