// The buildings step of the environment stage: the buildings of every pad that has building
// rules, in pad order, then the town when the map has building rules.
#pragma once

#include "core/map/map.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/stage/stage_build.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Adds the buildings, counted into `build.outcome.buildings_added`; rules that fail are the
// Buildings error. A pad's lots lie inside its outline; a pad with rules that gets no building
// (its lots run along the roads, and none lies inside it) is noted: "pad/{id}: its building
// rules placed nothing: no lot along a road lies inside the pad". the town's front the roads no site or
// corridor claims and keep off the site parts, the off-ground footprints, the corridor roads
// being worked and the structures (town_placement.hpp). Every call keeps clear of the
// buildings already on the map.
support::Result<void, EnvironmentError> build_stage_buildings(core::Map& map,
                                                              const EnvironmentSpec& spec,
                                                              StageBuild& build);

}  // namespace korvane::environment
