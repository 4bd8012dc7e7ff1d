#include "sumo/export/sumo_files.hpp"

#include <utility>

#include "sumo/files/connection_file.hpp"
#include "sumo/files/edge_file.hpp"
#include "sumo/files/edge_weights.hpp"
#include "sumo/files/netconvert_config.hpp"
#include "sumo/files/node_file.hpp"
#include "sumo/files/traffic_light_file.hpp"
#include "sumo/network_queries.hpp"
#include "sumo/sumo_trace_links.hpp"

namespace korvane::sumo {

SumoFiles write_sumo_files(const SumoNetwork& network, std::string prefix) {
  SumoFiles files;
  files.nodes = write_node_file(network);
  files.edges = write_edge_file(network);
  files.connections = write_connection_file(network);
  files.tl_logics = write_traffic_light_file(network);
  files.netccfg = write_netconvert_config(network, prefix);
  const std::vector<WeightFlags> flags = weight_flags(network);
  files.safe_src = write_edge_weights(network.edges, flags, "src",
                                      [](const WeightFlags& f) { return f.src; });
  files.safe_dst = write_edge_weights(network.edges, flags, "dst",
                                      [](const WeightFlags& f) { return f.dst; });
  files.safe_via = write_edge_weights(network.edges, flags, "via",
                                      [](const WeightFlags& f) { return f.src && f.dst; });
  files.trace = sumo_trace_links(network);
  for (auto& [lane, id] : sumo_lane_id_pairs(network)) files.lane_ids.emplace(lane, std::move(id));
  files.prefix = std::move(prefix);
  return files;
}

std::vector<SumoFile> sumo_file_list(const SumoFiles& files) {
  const auto named = [&](std::string_view ending, const FileText& text) {
    std::string name = files.prefix;
    name += '.';
    name += ending;
    return SumoFile{std::move(name), &text};
  };
  std::vector<SumoFile> list;
  list.push_back(named("nod.xml", files.nodes));
  list.push_back(named("edg.xml", files.edges));
  list.push_back(named("con.xml", files.connections));
  if (files.tl_logics) list.push_back(named("tll.xml", *files.tl_logics));
  list.push_back(named("netccfg", files.netccfg));
  list.push_back(named("safe.src.xml", files.safe_src));
  list.push_back(named("safe.dst.xml", files.safe_dst));
  list.push_back(named("safe.via.xml", files.safe_via));
  return list;
}

}  // namespace korvane::sumo
