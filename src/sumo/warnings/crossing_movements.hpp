// The warning on movements from one approach of a junction that cross each other: a lane's
// movement that runs to the far side of a neighbouring lane's (the right turn from the leftmost
// lane, say, where `connect` pairs every lane with every exit). SUMO builds each movement as
// the map draws it, and netconvert may warn of intersecting turns; vehicles side by side at
// the stop line then meet inside the junction, where they wait for each other and may lock up.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::sumo {

// 0 or 1 sentence. A movement runs from a written lane outside a junction (not a footway)
// through the junction's connector lanes (the first way, by the map's connection order) to a
// written lane beyond; two movements of one approach (one road's lanes of one direction into
// one junction) cross when they leave from different lanes, end on different lanes and their
// paths properly cross in plan. Never fails: a lane whose centre line cannot be sampled is
// passed over.
std::vector<std::string> crossing_movement_warnings(const core::Map& map);

}  // namespace korvane::sumo
