// A map junction as an OpenDRIVE `junction`: one `connection` per (incoming road, connecting
// road, contact end) with its lane links, the priorities of the right-of-way rules, and the
// controllers whose first light stands at it. A reader following a road's link into a
// junction looks there for a connection from that road: every road whose written link names a
// junction has its movements there (road_links.hpp), and OpenDRIVE 1.7's one connection per
// connecting road gives way where several roads enter one through their junctions.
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
#include "opendrive/road_links.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {


// The movements into one connecting road from one road, leaving it at one end and entering
// the connecting road at one end, in the order found (the connecting road's lanes in order,
// each lane's connections in the index's order).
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
};

// A group as a junction writes it, with its connecting road. A movement out of a connecting
// road into a road outside junctions that no lane link says is written as a group of the road
// it enters (the incoming road) into the connecting road at the end it leaves by, as files
// write such movements: the lanes' ways tell a reader which way it runs.
struct JunctionConnection {
  const core::Road* connecting = nullptr;
  ConnectionGroup group;
  // Whether the connecting road's own links say every movement of the group, back to the
  // incoming road (lane_link_resolves).
  bool said = false;
};

using JunctionConnections =
    std::unordered_map<core::JunctionId, std::vector<JunctionConnection>>;

// The connections every junction that has any writes. A group is the connection of the
// junction its incoming road's written link names at the end it leaves by (road_links.hpp),
// where a reader following that link looks for it: so are movements from a road into the
// connecting roads of another junction, and chains of connecting roads. A group whose
// incoming road's link names the connecting road itself is said by lane links and left out,
// unless nothing but lane links enters that connecting road (then the first is its junction's
// connection, so that the junction is written); one that no link says is its connecting
// road's junction's. Either only where a reader finds the incoming road's end (a connecting
// road coming in is taken the other way round otherwise). In each junction a connecting road
// has one connection where its own links say the movements of the others (said), as
// OpenDRIVE 1.7 allows. Each junction's list: those of its own connecting roads in their
// order, each lane's in its order, then those of connecting roads of other junctions.
JunctionConnections junction_connections(const core::Map& map,
                                         const ConnectionIndex& connections,
                                         const RoadLinks& links);

// Which right-of-way rules lead into each junction, which controllers stand at it and which
// connections it writes, found once for all junctions of an export.
struct JunctionLookups {
  JunctionLookups(const core::Map& map, const ConnectionIndex& connections,
                  const RoadLinks& links, std::span<const Controller> controllers);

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
                                                         const ConnectionIndex& connections,
                                                         const RoadLinks& links);

}  // namespace korvane::opendrive
