// The warnings on speed-limit rules (on connector lanes, on lanes SUMO has no lane for, and
// where rules disagree about a lane) and on lanes the map joins by more than one way across a
// junction, where a SUMO connection carries one shape.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::sumo {

// 0 to 3 sentences.
std::vector<std::string> speed_limit_warnings(const core::Map& map);

// 0 or 1 sentence. Counts the simple paths of connector lanes from every written lane outside
// a junction to every other one, depth first; exponential only in pathological connector
// graphs.
std::vector<std::string> junction_way_warnings(const core::Map& map);

}  // namespace korvane::sumo
