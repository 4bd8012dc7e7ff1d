// A map junction as an OpenDRIVE `junction`: one `connection` per (incoming road, connecting
// road, contact end) with its lane links, the priorities of the right-of-way rules, and the
// controllers whose first light stands at it.
#pragma once

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Which right-of-way rules lead into each junction and which controllers stand at it, found
// once for all junctions of an export.
struct JunctionLookups {
  JunctionLookups(const core::Map& map, const ConnectionIndex& connections,
                  std::span<const Controller> controllers);

  // Positions of the right-of-way rules with a lane that leaves through the junction, ascending.
  std::unordered_map<core::JunctionId, std::vector<std::size_t>> rules;
  std::unordered_map<core::JunctionId, std::vector<const Controller*>> controllers;
};

// The junction's record into `out`; nothing when no ordinary road enters the junction: then
// OpenDRIVE cannot hold it.
support::Result<void, OpenDriveExportError> write_junction(ExportContext& context,
                                                           const JunctionLookups& lookups,
                                                           const core::Junction& junction,
                                                           OdrOut& out);

// The distinct connecting roads of the junction that the lanes lead into, first seen first.
std::vector<core::RoadId> connecting_roads_reached(const core::Map& map,
                                                   const ConnectionIndex& connections,
                                                   std::span<const core::LaneId> lanes,
                                                   const core::Junction& junction);

// Whether a lane of an ordinary road (or of a road not on the map) leads into one of the
// junction's connecting roads: whether the junction is written.
bool junction_has_connection(const core::Map& map, const ConnectionIndex& connections,
                             const core::Junction& junction);

}  // namespace korvane::opendrive
