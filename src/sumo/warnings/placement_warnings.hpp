// The SUMO warning on a read map's header `<offset>` turn, which a SUMO `<location>` cannot
// hold: its projParameter (the grid's own text with the offset's move in its false origin, its
// axis order and unit with it) places the network, but nothing turns it, and sumolib's projection reads an
// axis order that swaps x and y ("+axis=nwu") as east and north. The network is written in
// the file's coordinates, so `convertXY2LonLat` places each point as if hdg were 0 and the
// axes unswapped.
//
//   "a SUMO `<location>` cannot turn the network or swap its axes as the georeference does
//    (the header `<offset>`'s hdg of 0.1 rad, no `+axis`), so `convertXY2LonLat` places a
//    point up to 212.45 m from where PROJ (and the Lanelet2 export) puts it"
#pragma once

#include <optional>
#include <string>

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The sentence, with the largest distance over the network's node and lane points (rounded
// up to the centimetre); none for a map whose grid keeps no turn and no swapped axes.
std::optional<std::string> unheld_turn_sentence(const SumoNetwork& network);

}  // namespace korvane::sumo
