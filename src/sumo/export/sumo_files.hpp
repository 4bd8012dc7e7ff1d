// The SUMO export's files as its output (export/export_output.hpp), made from a finished
// network, in writing order: "{prefix}.nod.xml", ".edg.xml", ".con.xml", ".tll.xml" (only with
// a traffic-light program), ".netccfg", ".safe.src.xml", ".safe.dst.xml", ".safe.via.xml",
// paths relative to the export's directory, with the export's trace links.
//
//   exports::ExportOutput output = sumo_export_output(network, "town");
//   write_export(map, std::move(output), directory, trace);
#pragma once

#include <memory>
#include <string>

#include "export/export_output.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The node, edge, connection and traffic-light files are written into their files as they are
// made, each writer sharing the network, which goes with the last of them; the others are
// made whole here.
exports::ExportOutput sumo_export_output(std::shared_ptr<const SumoNetwork> network,
                                         const std::string& prefix);

}  // namespace korvane::sumo
