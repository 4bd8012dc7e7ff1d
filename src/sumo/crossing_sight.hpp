// Where drivers see the junction ahead. Approaching a movement that must yield, a SUMO vehicle
// slows as at a blind corner until it is within the movement's visibility distance (SUMO's
// `visibility`, 4.5 m unless a connection says otherwise) of the stop line, and announces its
// arrival to its foes accordingly late and slow. At an unsignalised node where every movement
// passes over a crossing, every movement yields, to the people who have priority there, so the
// main road's traffic too would creep up to the junction and hold it for the long time its slow
// passage takes: with junctions the size of a town's, a grid of them jams once people walk.
// Nothing on the map hides a junction's crosswalks from the traffic coming up to it, so the
// movements at such a node see their foes from farther out than a SUMO driver looks ahead.
#pragma once

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// Fills SumoNetwork::foe_visibility for the connections at the unsignalised nodes where every
// connection passes over a crossing, after the crossings are placed. Cannot fail.
void open_crossing_sight(SumoNetwork& network);

}  // namespace korvane::sumo
