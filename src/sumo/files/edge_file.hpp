// The edge file: one `edge` per piece of every edge, in edge and piece order, with the edge's
// priority, lane count, speed and name and the piece's own shapes; its lanes with width,
// shape, the piece's lowered speed (else the lane's own), permission and lane-change blocks;
// the stop offsets on the lanes of an edge's last piece.
#pragma once

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"
#include "support/text_sink.hpp"

namespace korvane::sumo {

// With `out` the text goes there as it is made, and none comes back.
FileText write_edge_file(const SumoNetwork& network, support::TextSink* out = nullptr);

}  // namespace korvane::sumo
