#include "sumo/build_sumo_edges.hpp"

#include <utility>

#include "export/export_output.hpp"
#include "sumo/connection_ends.hpp"
#include "sumo/connection_search.hpp"
#include "sumo/corner_crossings.hpp"
#include "sumo/crossed_edge_ends.hpp"
#include "sumo/crossing_sight.hpp"
#include "sumo/crossings.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/edges.hpp"
#include "sumo/joined_nodes.hpp"
#include "sumo/joint_shapes.hpp"
#include "sumo/node_shapes.hpp"
#include "sumo/location.hpp"
#include "sumo/signal_programs.hpp"
#include "sumo/stop_offsets.hpp"
#include "sumo/stranding_bans.hpp"
#include "sumo/turn_waits.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

support::Result<void, SumoError> build_sumo_edges(SumoNetwork& network,
                                                  support::Cancellation* cancellation) {
  const auto stop = [cancellation] { return exports::stop_if_asked(cancellation); };
  KORVANE_TRY(build_edges(network));
  KORVANE_TRY(stop());
  KORVANE_TRY(search_connections(network));
  join_nodes(network);
  KORVANE_TRY(stop());
  place_crossings(network);
  place_corner_crossings(network);
  clear_dead_end_blocks(network);
  lift_stranding_bans(network);
  KORVANE_TRY(stop());
  KORVANE_TRY(shorten_crossed_edges(network));
  open_crossing_sight(network);
  shape_nodes(network);
  shape_joints(network);
  // Every outline step comes before this, every step reading outlines after it (but for the
  // strips cut_curves gives the nodes it makes, each kept simple as it is made).
  keep_outlines_simple(network);
  // The programs judge the movements' ways across each node as far as its outline reaches.
  build_signal_programs(network);
  place_turn_waits(network);
  KORVANE_TRY(place_stop_offsets(network));
  KORVANE_TRY(cut_curves(network));
  KORVANE_TRY(meet_connection_ends(network));
  KORVANE_TRY(stop());
  KORVANE_TRY_ASSIGN(
      LocationAttributes location,
      sumo_location(network.map, network.nodes, network.edges, network.connections));
  network.location = std::move(location);
  return {};
}

}  // namespace korvane::sumo
