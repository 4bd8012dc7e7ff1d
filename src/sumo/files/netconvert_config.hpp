// The netconvert configuration: the export's files as input (bare names, so that it runs in
// the export's directory), the network to write, and the processing the export relies on:
// coordinates kept as written, no turn-arounds, left-hand traffic where the map drives on the
// left, turning speeds limited by the export's lateral acceleration, walking areas built, and
// the input files read without checking them against SUMO's schemas (which they are written
// to): on long shapes the check costs many times the build.
//
// The file holds to SUMO's configuration schema: the root is `netconvertConfiguration`, the
// one element the schema declares and the root netconvert writes itself, and `no-turnarounds`
// sits in `junctions` (always written) beside `junctions.limit-turn-speed`, not in
// `processing`; netconvert reads any root and any container alike.
#pragma once

#include <string_view>

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

FileText write_netconvert_config(const SumoNetwork& network, std::string_view prefix);

}  // namespace korvane::sumo
