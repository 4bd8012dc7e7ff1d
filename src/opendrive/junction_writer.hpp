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


// The movements into one connecting road from ordinary roads, and from other connecting roads
// where no lane link says them, grouped by incoming road and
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
  core::End contact = core::End::Start;  // the connecting road's end
  core::End leaves = core::End::Start;   // the incoming road's end
  std::vector<Link> links;
  bool written = true;
};

std::vector<ConnectionGroup> connection_groups(const core::Map& map,
                                               const ConnectionIndex& connections,
                                               const core::Road& connecting);

// A group as a junction writes it, with its connecting road. A movement out of a connecting
// road that no lane link says is written as a group of the road it enters (the incoming road)
// into the connecting road at the end it leaves by, as files write such movements: the lanes'
// ways tell a reader which way it runs.
struct JunctionConnection {
  const core::Road* connecting = nullptr;
  ConnectionGroup group;
};

using JunctionConnections =
    std::unordered_map<core::JunctionId, std::vector<JunctionConnection>>;

// The written groups of every junction that has any: those of its connecting roads in their
// order, each lane's in its order, then those that lead on from a connecting road of another
// junction whose written link at that end names this one (road_links.hpp), where a reader
// looks for them. A group leading on from a connecting road is the connection of the junction
// that road's end enters, when its link names one; of the connecting road's own otherwise.
JunctionConnections junction_connections(const core::Map& map,
                                         const ConnectionIndex& connections);

// Which right-of-way rules lead into each junction, which controllers stand at it and which
// connections it writes, found once for all junctions of an export.
struct JunctionLookups {
  JunctionLookups(const core::Map& map, const ConnectionIndex& connections,
                  std::span<const Controller> controllers);

  // Positions of the right-of-way rules with a lane that leaves through the junction, ascending.
  std::unordered_map<core::JunctionId, std::vector<std::size_t>> rules;
  std::unordered_map<core::JunctionId, std::vector<const Controller*>> controllers;
  JunctionConnections connections;
};

// The junction's record into `out`; nothing when it holds no connection: then OpenDRIVE
// cannot hold it (unwritten_junctions below).
support::Result<void, OpenDriveExportError> write_junction(ExportContext& context,
                                                           const JunctionLookups& lookups,
                                                           const core::Junction& junction,
                                                           OdrOut& out);

// The distinct connecting roads of the junction that the lanes lead into, first seen first.
std::vector<core::RoadId> connecting_roads_reached(const core::Map& map,
                                                   const ConnectionIndex& connections,
                                                   std::span<const core::LaneId> lanes,
                                                   const core::Junction& junction);

// The junctions without a connection (junction_connections): OpenDRIVE has no junction
// without a connection, so they are not written, and no record of the export names them.
std::unordered_set<core::JunctionId> unwritten_junctions(const core::Map& map,
                                                         const ConnectionIndex& connections);

}  // namespace korvane::opendrive
