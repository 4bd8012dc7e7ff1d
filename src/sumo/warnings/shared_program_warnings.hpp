// The SUMO warning on junctions that share one traffic-light program because a light governs
// lanes into each of them (governed_links.hpp): a SUMO program switches the links of the nodes
// it controls, one colour per link, so one program keeps the light one colour at all of its.
// One sentence per shared program, in program id order, read off the network built without an
// acceleration (sumo_warnings builds it once):
//
//   "junction/a and junction/b share one SUMO traffic-light program, j_a, as object/7 governs
//    lanes into each: a light shows one colour at a time, so its approaches at all of them are
//    green in the same phases, and the program's cycle is the same at each"
#pragma once

#include <string>
#include <vector>

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

std::vector<std::string> shared_program_sentences(const SumoNetwork& network);

}  // namespace korvane::sumo
