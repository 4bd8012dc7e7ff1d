// Building a Map on demand. Every method that needs the built map takes it (through the
// const core::Map& receiver, module/map_receivers.hpp) or calls `ensure_built` first;
// nothing else fills the cache.
#pragma once

#include "core/map/map.hpp"
#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "project/generate.hpp"
#include "support/result.hpp"

namespace korvane::module {

// The project generated under the interpreter's signal check: Ctrl-C stops the work within a
// few hundred elements and raises KeyboardInterrupt (or whatever the signal's handler
// raised), leaving the map as it was. Running out of memory is MemoryError naming the step.
support::Result<core::Generated, bind::PyError> interruptible_generate(const MapState& map);

// The built map, generated and validated first unless the cache holds it. A build that
// fails leaves the state as it was; one that finds issues replaces the notes, caches
// nothing and is refused with the list of issues.
support::Result<const core::Map*, bind::PyError> ensure_built(MapState& state);

}  // namespace korvane::module
