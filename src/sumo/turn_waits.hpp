// After the crossed edges are shortened: where a turn across the opposing stream waits at a
// signal. netconvert has a vehicle that yields inside the junction wait just short of its first
// foe. With the crossing on its approach now on the road before the map's junction, that place
// lies the crossing's width further in than at netconvert's own junctions, far enough in that
// the vehicle queued behind the waiting one stops with its nose past the stop line and its tail
// across the crossing; being inside the junction, it drives on when its light turns red, into
// the pedestrians whose light has just turned green. Such a turn therefore waits 1 m past the
// crossing (SUMO's contPos on its connection), as at netconvert's own junctions, and the next
// vehicle waits behind the stop line; where a foe's lane comes that near its path,
// netconvert's own place stands.
#pragma once

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// Fills SumoNetwork::wait_positions for those links of the programs, from the lanes'
// SumoNetwork::cut_lane_ends. Cannot fail.
void place_turn_waits(SumoNetwork& network);

}  // namespace korvane::sumo
