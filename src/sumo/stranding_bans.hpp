// Step 5 of build_sumo_edges, after the lanes that lead nowhere are freed of their blocks: the
// lane-change bans that would strand routed traffic, lifted.
//
// SUMO routes a vehicle by edges: it takes any edge a connection leads to next, blind to the
// lines its lanes may not cross. Where lanes either side of such a line lead to different
// edges, and traffic enters the edge on one side only (from an edge whose connections land
// there), the router may still send it on to an edge only the other side leads to: the vehicle
// waits at the line until SUMO teleports it ("wrong lane"). Planning ahead on earlier edges
// SUMO does: a vehicle picks its lane before a line where it still may, so only what the
// network itself leaves no way through strands.
//
// So every way a vehicle can be routed is followed lane by lane, for "passenger": from a
// departure (on any lane of the edge, as SUMO picks the lane best for its route), the lanes
// it can reach on an edge by the changes allowed, the lanes of the next edge the connections
// from those lanes lead into, and so on. Where none of the lanes reached leads to a next
// edge, the lines between them and the nearest lane that does (passing only lanes a
// passenger car may use) are made crossable, from the side traffic comes from, fewest lines
// first; again until every route the router can take can be driven. The lines lifted are
// kept in `lifted_bans` for the warnings; a way no lifting opens (a lane no car may use in
// between) is kept in `stranded_ways`.
#pragma once

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

void lift_stranding_bans(SumoNetwork& network);

}  // namespace korvane::sumo
