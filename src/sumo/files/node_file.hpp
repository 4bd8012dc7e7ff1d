// The node file: the location element, then one node per network node in id order, with its
// type, its right of way by edge priority, its traffic-light program and its outline (`shape`,
// "x,y,z" points; a junction's node, node_shapes.hpp) where it has them.
#pragma once

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"
#include "support/text_sink.hpp"

namespace korvane::sumo {

// With `out` the text goes there as it is made, and none comes back.
FileText write_node_file(const SumoNetwork& network, support::TextSink* out = nullptr);

}  // namespace korvane::sumo
