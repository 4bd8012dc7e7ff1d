#include "sumo/build_sumo_edges.hpp"

#include <utility>

#include "sumo/location.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

support::Result<void, SumoError> build_sumo_edges(SumoNetwork& network) {
  KORVANE_TRY_ASSIGN(
      LocationAttributes location,
      sumo_location(network.map, network.nodes, network.edges, network.connections));
  network.location = std::move(location);
  return {};
}

}  // namespace korvane::sumo
