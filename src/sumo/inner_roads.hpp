// Roads a junction's SUMO node takes in. A file's junction may hold ordinary roads among its
// connecting roads: a converter's crossroads whose movements run from a connecting road on
// along a road or two of its own and back into the junction, the roads crossing one another
// inside it. Every end of such a road meets the junction's node, whose outline, drawn round
// the mouths of all its edges, lies over the road: netconvert starts a lane where its line last
// crosses its start node's outline and ends it where it first crosses its end node's, and
// builds such a road's lanes a few centimetres long, or draws them on across the junction and
// back. No outline can leave the road out where the junction's movements cross it, and no
// second node can take it without losing those movements. So such a road is taken into the
// junction as its connecting roads are: none of its lanes is written as an edge, its two ends
// become the junction's node, and the connection search passes over its lanes, so that each
// movement through it is a connection whose shape, and so its internal lane, runs along them
// at their length (folded_roads.hpp folds a road too short for an edge the same way).
//
// A road is taken in where an edge of it lies with the middle of one of its lanes inside the
// outline of a junction's node it starts or ends at (of one that starts and ends at that node,
// inside the outline's convex hull: a piece across the junction's middle between two of its
// connecting roads, whose own mouths notch the outline about its middle however short it is;
// a loop's middle lies far out), and its other end reaches that junction
// too: is that node or another of the junction's places (a short piece between two of its
// connecting roads parts a junction whose movements it passes), or leads there over nodes that
// stand for no junction (along roads joined end to end, which are taken in in turn once they
// start and end at it). Its ends are then joined into that node, and so are the junction's
// places its ends took. Whether a road lies inside an outline is known once the outlines are
// drawn, and taking one in redraws them: build_sumo_network builds again with the roads found,
// until no more are.
#pragma once

#include <map>
#include <string>

#include "core/ids/id.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The roads of the built network that its junctions' nodes take in, as above, each with the id
// of the node that takes it in (the roads taken in already have no edges and are not among
// them).
std::map<core::RoadId, std::string> roads_inside_junctions(const SumoNetwork& network);

}  // namespace korvane::sumo
