// Step 2 of build_sumo_edges: the connection search. From every written lane (origins in
// ascending id text) it follows the map's lane connections through the connector lanes inside
// junctions and the lanes of folded roads, which are not written, until written lanes are
// reached; each pair found is registered with its sources and via shape
// (connection_registry.hpp). A pair joined straight, no lane between, has no via shape, unless
// the movement turns back (by more than 120°) between lane ends 0.1 m or more apart: then the
// shape runs straight from the one lane's end to the other's start, where netconvert would
// draw a curve out past the first lane's end and back. An origin reaches itself only on an
// edge that starts and ends at one node: a ring linked to itself goes on into its own start.
//
// Step 5: a lane without an outgoing connection on an edge where another lane has one is
// freed of its lane-change blocks, so that traffic can leave it.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/ids/id.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// The via shape of a way: the chain lanes' centre lines one after another, each written as a
// lane is, never running back where the plan view turns (export/lane_line.hpp: lane_line),
// and each following on from the last without stepping back where it starts behind the last
// one's end (append_line); a point within 1 mm of the last one kept dropped, and so is one it
// would turn back at by more than 120°, again until it turns back nowhere (its ends kept);
// nothing with fewer than two points. Unbuilt ("connector lane {}") for a chain lane the map
// does not hold.
support::Result<std::optional<core::Polyline3>, SumoError> via_shape(
    const SumoNetwork& network, const std::vector<core::LaneId>& chain);

support::Result<void, SumoError> search_connections(SumoNetwork& network);

void clear_dead_end_blocks(SumoNetwork& network);

}  // namespace korvane::sumo
