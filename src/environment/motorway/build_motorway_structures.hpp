// The bridges, viaducts and tunnels the land asks for along the corridor roads whose
// structures are automatic.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/motorway/corridor_profile.hpp"
#include "environment/records/site_output.hpp"

namespace korvane::environment {

// Samples the roads (sample_corridor_profiles), classifies them until the masks settle
// (settled_classification) and, profile by profile, builds a bridge over each bridge range
// (snapped onto the structures already on the road; a viaduct when 100 m or longer and over
// no water) and a bored tunnel over each tunnel range. The bridge ranges of carriageways whose
// corridor shares its decks are built last, a group side by side as one bridge over the
// members' grown spans (each member alone, silently, when that fails). A structure that cannot
// be built is the note "{road} {from}–{to} m: no structure: {why}"; the notes come in the
// order they were made.
std::vector<std::string> build_motorway_structures(core::Map& map,
                                                   std::span<const ProfileRoad> roads,
                                                   std::span<const CorridorSetting> settings,
                                                   const GroundModel& ground,
                                                   std::span<const PlanRing> water);

}  // namespace korvane::environment
