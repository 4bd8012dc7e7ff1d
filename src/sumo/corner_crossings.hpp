// Step 4 of build_sumo_edges, after the crosswalks: crossings where a junction's corner walkway
// passes over the mouth of a road with no sidewalk (a slip road at an interchange's terminal,
// say) to join the sidewalks either side of it. SUMO builds its walking areas round a node
// from sidewalk to sidewalk, and from a sidewalk to a crossing; across a mouth with traffic and
// no sidewalk only a crossing joins them, so each such road end's edges get one.
#pragma once

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// Cannot fail; a junction whose road ends cannot be told apart by their bearings is passed
// over.
void place_corner_crossings(SumoNetwork& network);

}  // namespace korvane::sumo
