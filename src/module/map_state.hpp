// What a Map object holds, and the two operations every editing method uses.
//
// An editing method converts and checks its arguments, takes the description through
// `writable_builder` (refused for a read map), changes it or the state, and on success
// calls `invalidate`. A method that needs the built map calls `ensure_built` (map_build.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/map/map.hpp"
#include "environment/environment_desc.hpp"
#include "environment/ground_settings.hpp"
#include "module/bind/error.hpp"
#include "support/result.hpp"

namespace korvane::module {

// A map made here: its editable description.
struct GeneratedOrigin {
  std::unique_ptr<core::MapDescription> description;
};

// A map read from a file: the built map the reader produced and its warnings, in the
// reader's order.
struct ReadOrigin {
  std::vector<std::string> warnings;
  std::unique_ptr<core::Map> map;
};

using MapOrigin = std::variant<GeneratedOrigin, ReadOrigin>;

struct MapState {
  MapOrigin origin;
  // The built map while it is current; emptied by every change.
  std::unique_ptr<core::Map> built;
  // The built map's IR fingerprint, while `built` holds it.
  std::optional<std::string> fingerprint;
  // The resolved rule text of the town's buildings and its seed.
  std::optional<std::string> building_rules;
  std::uint64_t building_seed = 0;
  // The environment stage's lists; its ground and building-rule slots stay empty here.
  environment::EnvironmentSpec environment;
  // The land settings, while land generation is on.
  std::optional<environment::GroundSettings> ground;
  // The notes of the last build that passed its own stages.
  std::vector<std::string> generation_notes;
};

// A generated map with this empty description; every other field as in a new map.
MapState new_generated_map(core::MapDescription description);
// A read map; every other field as in a new map.
MapState new_read_map(core::Map map, std::vector<std::string> warnings);

bool is_read(const MapState& state);

// The metadata the map says about itself: the description's for a generated map, the
// read map's for a read one.
const core::MapMetadata& map_metadata(const MapState& state);

// The description to change; a read map refuses with ValueError.
support::Result<core::MapDescription*, bind::PyError> writable_builder(MapState& state);

// Empties the built map and the fingerprint; nothing else changes.
void invalidate(MapState& state);

}  // namespace korvane::module
