// Building a Map on demand. Every method that needs the built map takes the map
// exclusively and calls `ensure_built` first; nothing else fills the cache.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_options.hpp"
#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "support/result.hpp"

namespace korvane::module {

// The settings every validation of a Map runs with.
core::ValidationOptions map_validation_options();

struct BuildOutput {
  core::Map map;
  std::vector<std::string> notes;
};

// Builds the map the state describes: the road network (a copy of a read map), then the
// environment stage when the state has anything for it. Changes nothing in the state; a
// failure is a ValueError with the failing stage's sentence.
support::Result<BuildOutput, bind::PyError> build(const MapState& state);

// The built map, built and validated first unless the cache holds it. A build that fails
// leaves the state as it was; one that finds issues replaces the notes, caches nothing and
// is refused with the list of issues.
support::Result<const core::Map*, bind::PyError> ensure_built(MapState& state);

}  // namespace korvane::module
