/*
 * Turns a finished network into the export's list of named files and its trace links. The node,
 * edge, connection and traffic light files are added as writers that run later, when given a sink,
 * while the configuration and edge weights are made at once as text. The writers share ownership
 * of one const network, so they all describe the same state.
 */
#include "sumo/export/sumo_files.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "sumo/files/connection_file.hpp"
#include "sumo/files/edge_file.hpp"
#include "sumo/files/edge_weights.hpp"
#include "sumo/files/netconvert_config.hpp"
#include "sumo/files/node_file.hpp"
#include "sumo/files/sumo_xml.hpp"
#include "sumo/files/traffic_light_file.hpp"
#include "sumo/network_queries.hpp"
#include "sumo/sumo_trace_links.hpp"

namespace korvane::sumo {

namespace {

// Prefix "town" and ending "nod.xml" give "town.nod.xml"; the dot is added here, so endings come
// without one.
std::string file_name(std::string_view prefix, std::string_view ending) {
  std::string name(prefix);
  name += '.';
  name += ending;
  return name;
}

// A writer of `write(network, &out)` into the file.
template <class Write>
exports::FileWriter written_as_made(const std::shared_ptr<const SumoNetwork>& network,
                                    Write write) {
  // Captured by value: the copied pointer keeps the network alive after sumo_export_output has
  // returned, where a reference would dangle.
  return [network, write](support::TextSink& out, trace::ExportTrace*, std::vector<std::string>&)
             -> support::Result<void, exports::ExportError> {
    write(*network, &out);
    return {};
  };
}

// The netconvert configuration and the three edge-weight files, small enough to be made whole.
struct SmallFiles {
  FileText netccfg;
  FileText safe_src;
  FileText safe_dst;
  FileText safe_via;
};

SmallFiles small_files(const SumoNetwork& network, const std::string& prefix) {
  // Worked out once for all three weight files, which differ only in the flag their lambda picks.
  const std::vector<WeightFlags> flags = weight_flags(network);
  return SmallFiles{
      .netccfg = write_netconvert_config(network, prefix),
      .safe_src = write_edge_weights(network.edges, flags, "src",
                                     [](const WeightFlags& f) { return f.src; }),
      .safe_dst = write_edge_weights(network.edges, flags, "dst",
                                     [](const WeightFlags& f) { return f.dst; }),
      .safe_via = write_edge_weights(network.edges, flags, "via",
                                     [](const WeightFlags& f) { return f.via; }),
  };
}

}  // namespace

// `network` must not be null, as it is dereferenced here as well as in the writers.
exports::ExportOutput sumo_export_output(std::shared_ptr<const SumoNetwork> network,
                                         const std::string& prefix) {
  exports::ExportOutput output;
  const auto add = [&](std::string_view ending, auto content) {
    output.files.push_back({file_name(prefix, ending), std::move(content)});
  };
  add("nod.xml", written_as_made(network, write_node_file));
  add("edg.xml", written_as_made(network, write_edge_file));
  add("con.xml", written_as_made(network, write_connection_file));
  // Without programs the output has no tll.xml entry at all, rather than an empty file.
  if (!network->programs.empty()) {
    add("tll.xml", written_as_made(network, write_traffic_light_file));
  }
  SmallFiles small = small_files(*network, prefix);
  add("netccfg", std::move(small.netccfg));
  add("safe.src.xml", std::move(small.safe_src));
  add("safe.dst.xml", std::move(small.safe_dst));
  add("safe.via.xml", std::move(small.safe_via));
  // The links are set here for the whole export, since the writers ignore the trace they are
  // handed.
  output.trace = sumo_trace_links(*network);
  return output;
}

}  // namespace korvane::sumo
