// The SUMO warnings on where junctions' nodes stand (junction_parts.hpp, joined_nodes.hpp),
// read off the network built without an acceleration (sumo_warnings builds it once); a build
// that fails gives no sentence:
// - a junction whose roads end in places too far apart for one node, written as a node per
//   place, its nodes named;
// - a road end that names a junction none of whose movements reaches it, far from the
//   junction's connecting roads, written as a dead end of its own;
// - the movements no connection carries, their lanes' edges ending and starting at the nodes
//   of two junctions an edge runs between.
//
//   "junction/33 joins its roads at 2 places too far apart for one SUMO node, whose outline
//    would reach over the roads between them and netconvert build their lanes short: each
//    place is a node of its own: j_33, j_33.1"
#pragma once

#include <string>
#include <vector>

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The sentences: split junctions in id order, one each; then one on the stray road ends, in
// road order; then one on the movements left out, in the order of their connections.
std::vector<std::string> junction_node_sentences(const SumoNetwork& network);

}  // namespace korvane::sumo
