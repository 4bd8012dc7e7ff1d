// The SUMO warnings on roads cut into pieces whatever the curve lateral acceleration is: a
// road that winds round over itself (a car park's helix, whose lanes netconvert would cut
// where they pass over their end nodes in plan), or whose edge starts and ends at one node (a
// ring), which SUMO cannot hold (curve_pieces.hpp), or one that passes over or close beside a
// node it starts or ends at, where netconvert would cut its lanes short (node_passes.hpp). One
// sentence per road, naming each of its edges so cut and the pieces it is written as, and the
// piece sumo_lane_ids names a lane by.
// They are read off the network built without an acceleration (sumo_warnings builds it once);
// a build that fails gives no sentence.
//
//   two turns of a helix, one lane each way ->
//     "road/1 winds round over itself, ...: 1.fwd into 1.fwd, 1.fwd.p1, 1.fwd.p2, 1.fwd.p3;
//      1.bwd into 1.bwd, 1.bwd.p1, 1.bwd.p2, 1.bwd.p3. sumo_lane_ids() names ..."
//   one lane whose end comes back beside its start ->
//     "road/a passes over or close beside a node it starts or ends at, where netconvert would
//      cut its lanes short: ... its edge is cut between where it passes the node and the
//      node, ...: a.bwd into a.bwd, a.bwd.p1. sumo_lane_ids() names ..."
#pragma once

#include <string>
#include <vector>

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The sentences of a network built without an acceleration, in edge order of each road's
// first cut edge.
std::vector<std::string> winding_cut_sentences(const SumoNetwork& network);

}  // namespace korvane::sumo
