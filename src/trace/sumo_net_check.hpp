// Whether a SUMO network was built from the export a loaded SUMO trace describes.
#pragma once

#include <optional>
#include <string>

#include "trace/loaded_trace.hpp"
#include "trace/sumo_net.hpp"

namespace korvane::trace {

// Nothing when it was; else the first reason found, in this order: its edges and its lanes
// are those the trace names ("edge:", "lane:"; elements inside junctions, ":...", are not
// counted, so a trace that already holds them checks the same); every connection, traffic
// light and crossing the trace names is in it; when the trace lists a ".nod.xml", each node
// is a junction within 0.02 m once the two offsets are allowed for; when it lists a
// ".tll.xml", each controlled connection is controlled as that file says. The listed files
// are read only when they are regular files.
std::optional<std::string> check_sumo_net(const LoadedTrace& sumo, const SumoNet& net);

}  // namespace korvane::trace
