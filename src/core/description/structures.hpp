// Bridges and tunnels as the Python surface adds them, with the parameters every one of
// them gets: a bridge's curb and default deck depth, a tunnel's walkway.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/description/structure_desc.hpp"
#include "core/map/structure.hpp"

namespace korvane::core {

inline constexpr double kBridgeCurb = 0.6;      // m beyond the outer lane edge
inline constexpr double kTunnelWalkway = 0.75;  // m

// 1.8 m for an overpass, 2.5 m otherwise.
double default_deck_depth(BridgeForm form);

// A bridge over `spans` (see add_structure): the deck depth of its form unless given.
EditResult<void> add_bridge(MapDescription& description, std::vector<RoadSpan> spans,
                            std::optional<std::string> name, BridgeForm form,
                            BridgeMaterial material, std::optional<double> deck_depth,
                            double pier_spacing);

EditResult<void> add_tunnel(MapDescription& description, std::vector<RoadSpan> spans,
                            std::optional<std::string> name, TunnelForm form,
                            double clear_height, double lining, bool lighting);

}  // namespace korvane::core
