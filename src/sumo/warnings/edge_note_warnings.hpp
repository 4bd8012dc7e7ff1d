// The SUMO warnings on lanes the edges do not carry as they stand: lane sections too short
// for an edge, merged into a neighbour's edge or left out (short_sections.hpp), and edges the
// geometry kernel could not make, left out with the rest of the network written. Each names
// the road, the lanes and the station. The edge step is built to find them; a build that
// fails gives no sentence.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::sumo {

std::vector<std::string> edge_note_warnings(const core::Map& map);

}  // namespace korvane::sumo
