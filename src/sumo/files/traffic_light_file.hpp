// The traffic-light file: every program in node order as a static `tlLogic` (programID 0,
// offset 0) with its phases, then every program's links as `connection` rows with their `tl`
// and `linkIndex`, in the same order. Nothing when the network has no program.
#pragma once

#include <optional>

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"
#include "support/text_sink.hpp"

namespace korvane::sumo {

// With `out` the text goes there as it is made, and none comes back.
std::optional<FileText> write_traffic_light_file(const SumoNetwork& network, support::TextSink* out = nullptr);

}  // namespace korvane::sumo
