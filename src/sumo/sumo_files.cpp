#include "sumo/sumo_files.hpp"

#include <utility>

#include "sumo/files/netconvert_config.hpp"
#include "sumo/files/node_file.hpp"

namespace korvane::sumo {

SumoFiles write_sumo_files(const SumoNetwork& network, std::string prefix) {
  SumoFiles files;
  files.nodes = write_node_file(network);
  files.netccfg = write_netconvert_config(network, prefix);
  files.prefix = std::move(prefix);
  return files;
}

}  // namespace korvane::sumo
