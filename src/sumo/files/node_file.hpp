// The node file: the location element, then one node per network node in id order, with its
// type, its right of way by edge priority and its traffic-light program where it has them.
#pragma once

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

FileText write_node_file(const SumoNetwork& network);

}  // namespace korvane::sumo
