// The second stage of a SUMO network: everything that depends on geometry, in this order:
//   1. edges and lanes (edges.hpp)
//   2. the connection search (connection_search.hpp), then the nodes joined where
//      connections meet (joined_nodes.hpp)
//   3. traffic-light programs (signal_programs.hpp)
//   4. crossings: the crosswalks (crossings.hpp), then the mouths corner walkways pass
//      over (corner_crossings.hpp)
//   5. lanes that lead nowhere freed of their lane-change blocks (connection_search.hpp), and
//      the blocks that would strand routed traffic lifted (stranding_bans.hpp); the
//      edges a crosswalk's crossing lies across shortened to where the crosswalk begins
//      (crossed_edge_ends.hpp), where a turn across the opposing stream waits at a signal
//      (turn_waits.hpp), and how far out the movements at an unsignalised node whose
//      every movement passes a crossing see their foes (crossing_sight.hpp); each junction's
//      node given the junction's outline (node_shapes.hpp), every other node a strip across
//      its mouths (joint_shapes.hpp), and then every outline made a simple polygon or its
//      hull (keep_outlines_simple, simple_outline.hpp)
//   6. stop lines as lane stop offsets (stop_offsets.hpp)
//   7. edges cut into constant-speed pieces, an edge that starts and ends at one node into
//      two at least, the nodes between pieces given strips across their mouths
//      (curve_pieces.hpp); each connection's shape then met to where netconvert ends and
//      starts its lanes' pieces at the nodes' outlines (connection_ends.hpp)
//   8. the location element (location.hpp)
// The first error ends it; the caller then drops the network. With a cancellation, asked on the
// caller's thread between the steps: told to stop, it ends as Stopped.
#pragma once

#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

support::Result<void, SumoError> build_sumo_edges(SumoNetwork& network,
                                                  support::Cancellation* cancellation = nullptr);

}  // namespace korvane::sumo
