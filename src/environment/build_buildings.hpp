// The buildings step of the environment stage: the buildings of pads, inside their outlines,
// then the town along the streets, kept off what is not town.
#pragma once

#include <cstdint>
#include <span>

#include "core/map/map.hpp"
#include "environment/environment_desc.hpp"
#include "environment/environment_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// First each pad with building rules, in order: lots only inside its outline. Then, when the
// spec has building rules, the town: lots on the frontage roads only, clear of the keep-outs
// (town_placement.hpp). Every call keeps clear of the buildings already on the map.
// `corridor_roads` are the corridor roads being worked. Returns how many buildings the step
// added; a rule failure is the Buildings error.
support::Result<std::uint64_t, EnvironmentError> build_buildings(
    core::Map& map, const EnvironmentSpec& spec, std::span<const CorridorRoad> corridor_roads);

}  // namespace korvane::environment
