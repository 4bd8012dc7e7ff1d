// The SUMO export's trace: which map element every written SUMO element came from, in a fixed
// order of twelve steps: nodes; program link indices (no link); traffic lights with their
// program and the links they govern; traffic-light rules; right-of-way rules as the priority
// of the edges they name; speed-limit rules on lanes; roads as edges and lanes as lanes (exact
// when the edge is one piece, else part); the joins of cut pieces; stop offsets; connections
// (exact, or merged with the connector lanes collapsed into them); crossings; walking areas.
//
// References name SUMO elements as netconvert names them: "node:{}", "tls:{}", "tls:{}/{}",
// "edge:{piece}", "lane:{piece}_{i}", "connection:{piece}_{i}>{piece}_{j}" and
// "crossing:{node}/{piece}+{piece}".
#pragma once

#include "sumo/sumo_network.hpp"
#include "trace/export_trace.hpp"

namespace korvane::sumo {

// Format "sumo", no files yet. Never fails.
trace::ExportTrace sumo_trace_links(const SumoNetwork& network);

}  // namespace korvane::sumo
