// Step 2b of build_sumo_edges: the nodes where connections meet. Each road end takes its node
// from its own link (nodes.hpp), but a file's links need not agree: a road may name another as
// its successor while that one starts at a junction, or a junction's connector lanes may run
// into a road end that names nothing. SUMO joins two edges only at a node they share, so:
// - the two ends of each folded road (folded_roads.hpp, and each road a junction's node takes
//   in, inner_roads.hpp, with that node) become one node, and so do the two ends of a road
//   whose ends meet, closer than kShortestEdge (a ring the map does not link to itself):
//   netconvert lays no edge between two nodes at one place, and cut_curves cuts such a road's
//   edges, which then start and end at one node, in two. Ends that meet in plan but
//   not in height (a ramp that winds round to above its start) stay two nodes, one above the
//   other, and cut_curves cuts the edges between them;
// - then, connection by connection in key order, the from edge's end node and the to edge's
//   start node become one, where they do not both stand for junctions;
// - last, those that do (a file's links putting the roads a movement joins at two junctions,
//   as where one junction's connecting road runs on into another's): their nodes become one
//   too, unless an edge runs between them, which one node would swallow, its lanes built
//   short or not at all; such a connection is dropped and kept, with the two nodes, in
//   `unjoined_movements` for the warnings.
// A joined node is the junction's node where it holds one (the least id where it holds
// several, the other junctions listed in its `joined_junctions`), else the node of the least
// id; it takes a traffic light or edge priority from any node joined into it, and is no dead
// end. Nor is any node a movement passes from one road into another (a road end whose own link
// names an end it does not meet, or none, taking the node another road's link names). Edges
// are led to the joined nodes, the footways' walk links filed under them, and a node no edge
// ends at any more is dropped.
#pragma once

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

void join_nodes(SumoNetwork& network);

}  // namespace korvane::sumo
