// The structure stage of the build: every structure of the description, in order.
#pragma once

#include "core/description/map_description.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Builds each structure with `build_structure` (no snapping); the first refusal ends the
// stage as the MapEditError Message with the refusal's text.
support::Result<void, MapEditError> build_structures(const MapDescription& description, Map& map);

}  // namespace korvane::core
