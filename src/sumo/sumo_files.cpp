/*
 * Renders a finished network into the texts of the export, all held in memory and returned
 * together. The node, edge, connection and traffic light texts need the network alone, while the
 * configuration also takes the prefix.
 */
#include "sumo/sumo_files.hpp"

#include <utility>

#include "sumo/files/connection_file.hpp"
#include "sumo/files/edge_file.hpp"
#include "sumo/files/edge_weights.hpp"
#include "sumo/files/netconvert_config.hpp"
#include "sumo/files/node_file.hpp"
#include "sumo/files/traffic_light_file.hpp"

namespace korvane::sumo {

SumoFiles write_sumo_files(const SumoNetwork& network, std::string prefix) {
  SumoFiles files;
  files.nodes = write_node_file(network);
  files.edges = write_edge_file(network);
  files.connections = write_connection_file(network);
  files.tl_logics = write_traffic_light_file(network);
  files.netccfg = write_netconvert_config(network, prefix);
  // Worked out once, so that the three weight files rest on the same flags.
  const std::vector<WeightFlags> flags = weight_flags(network);
  files.safe_src = write_edge_weights(network.edges, flags, "src",
                                      [](const WeightFlags& f) { return f.src; });
  files.safe_dst = write_edge_weights(network.edges, flags, "dst",
                                      [](const WeightFlags& f) { return f.dst; });
  // An edge counts here only if it has both flags.
  files.safe_via = write_edge_weights(network.edges, flags, "via",
                                      [](const WeightFlags& f) { return f.src && f.dst; });
  // Moved last, because the configuration above still reads it.
  files.prefix = std::move(prefix);
  return files;
}

}  // namespace korvane::sumo
