// A map junction as an OpenDRIVE `junction`: one `connection` per (incoming road, connecting
// road, contact end) with its lane links, the priorities of the right-of-way rules, and the
// controllers whose first light stands at it. OpenDRIVE 1.7 has one connection per
// connecting road: where several incoming roads or both ends of a connecting road have
// movements, those the connecting road's own road and lane links say are left to them.
#pragma once

#include <cstddef>
#include <span>
#include <unordered_map>
#include <unordered_set>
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

// The movements from ordinary roads into one connecting road, grouped by incoming road and
// contact end in the order found (the connecting road's lanes in order, each lane's
// connections in the index's order). With several groups, `written` is false for each whose
// every movement a lane link of the connecting road says (lane_link_resolves), the first kept
// written when all are so.
struct ConnectionGroup {
  struct Link {
    const core::Lane* from = nullptr;  // the incoming road's lane
    const core::Lane* to = nullptr;    // the connecting road's lane
    const core::LaneConnection* connection = nullptr;
  };

  core::RoadId incoming;
  core::End contact = core::End::Start;
  std::vector<Link> links;
  bool written = true;
};

std::vector<ConnectionGroup> connection_groups(const core::Map& map,
                                               const ConnectionIndex& connections,
                                               const core::Road& connecting);

// The junction's record into `out`; nothing when no ordinary road enters the junction: then
// OpenDRIVE cannot hold it (unwritten_junctions below).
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

// The junctions without such a connection: OpenDRIVE has no junction without a connection, so
// they are not written, and no record of the export names them.
std::unordered_set<core::JunctionId> unwritten_junctions(const core::Map& map,
                                                         const ConnectionIndex& connections);

}  // namespace korvane::opendrive
