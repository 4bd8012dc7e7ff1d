// Building a Map on demand. Every method that needs the built map takes it (through the
// const core::Map& receiver, module/map_receivers.hpp) or calls `ensure_built` first;
// nothing else fills the cache.
#pragma once

#include "core/map/map.hpp"
#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "support/result.hpp"

namespace korvane::module {

// The built map, generated and validated first unless the cache holds it. A build that
// fails leaves the state as it was; one that finds issues replaces the notes, caches
// nothing and is refused with the list of issues.
support::Result<const core::Map*, bind::PyError> ensure_built(MapState& state);

}  // namespace korvane::module
