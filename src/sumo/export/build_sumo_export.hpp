// The one entry of the SUMO export: the acceleration checked, the network assembled and
// completed, the file prefix, and the export's output, whose files are made as write_export
// writes them.
//
//   auto output = build_sumo_export_output(map, 2.0);  // curves slowed at 2 m/s² sideways
//   if (!output) return output.error().message();      // an exports::ExportError
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "sumo/export/sumo_files.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// The prefix of every file name: the map's name made safe (sumo_safe_text) and made one file
// name: "/" becomes "_" as well, and a name that comes out empty, "." or ".." gives
// "network", as does a map without a name.
std::string sumo_file_prefix(const core::Map& map);

// The acceleration checked (given, it must be positive and finite), the network assembled and
// completed, and built again as long as its junctions' nodes take in roads (inner_roads.hpp).
// The warnings build it again without an acceleration. With a cancellation, asked
// on the caller's thread between the steps: told to stop, it ends as Stopped.
support::Result<SumoNetwork, SumoError> build_sumo_network(
    const core::Map& map, std::optional<double> curve_lateral_acceleration,
    support::Cancellation* cancellation = nullptr);

// build_sumo_network, refused when the network has no edge: its files would hold no node, and
// netconvert builds nothing from them. The refusal is NoEdge, or, where the map gives edges
// but the geometry kernel could make none, the first one's failure said of its place.
support::Result<SumoNetwork, SumoError> build_exported_network(
    const core::Map& map, std::optional<double> curve_lateral_acceleration,
    support::Cancellation* cancellation = nullptr);

// build_exported_network without an acceleration, then every written map lane's SUMO lane id
// "{edge}_{index}" by map lane id, without making the files.
support::Result<std::map<core::LaneId, std::string>, exports::ExportError> build_sumo_lane_ids(
    const core::Map& map);

// build_exported_network, then the export's output under sumo_file_prefix (sumo_export_output
// of the network); a SumoError as the export's error, as every exporter fails.
support::Result<exports::ExportOutput, exports::ExportError> build_sumo_export_output(
    const core::Map& map, std::optional<double> curve_lateral_acceleration,
    support::Cancellation* cancellation = nullptr);

}  // namespace korvane::sumo
