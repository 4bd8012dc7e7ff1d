/*
 * Compares a network with the trace of the export it should come from and gives the first
 * difference as a sentence, or nothing. check_sumo_net goes from the ids already in memory to the
 * listed node and traffic-light files, which are read only if the earlier checks pass. A listed
 * file that cannot be read or parsed is itself a reason. Connections and crossings are matched by
 * the texts that connection_ref and crossing_ref make.
 */
#include "trace/sumo_net_check.hpp"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "support/format.hpp"
#include "trace/file_reading.hpp"
#include "trace/link_reference_sets.hpp"

namespace korvane::trace {

namespace {

using Reason = std::optional<std::string>;
using support::format;

bool same_ids(const std::vector<std::string_view>& ids, const std::set<std::string>& set) {
  // Both sides are sorted by unsigned bytes without repeats, so a pairwise walk compares the sets;
  // a different length is unequal too.
  return std::equal(ids.begin(), ids.end(), set.begin(), set.end());
}

// A connection that starts on a plain edge (or names none).
bool leaves_plain_edge(const NetConnection& connection) {
  // SUMO starts the ids of edges inside junctions with ':'.
  return connection.from.empty() || connection.from.front() != ':';
}

// The first listed file whose path ends in `suffix`.
const std::string* listed_file(const LoadedTrace& sumo, std::string_view suffix) {
  for (const std::string& file : sumo.files) {
    if (file.ends_with(suffix)) return &file;
  }
  return nullptr;
}

// The file's text, or the reason it cannot be had.
support::Result<std::string, std::string> listed_text(const std::string& path) {
  auto text = read_text_file(path);
  if (!text) return support::fail(text.error().message());
  return std::move(text).value();
}

// One way only: what the network holds beyond the trace's refs is not a reason.
Reason check_named(const LoadedTrace& sumo, const SumoNet& net) {
  std::unordered_set<std::string> connections;
  std::unordered_set<std::string> tl_links;
  for (const NetConnection& connection : net.connections) {
    if (leaves_plain_edge(connection)) connections.insert(connection_ref(connection));
    if (connection.tl_link) tl_links.insert(*connection.tl_link);
  }
  for (const std::string_view id : ref_ids_of_kind(sumo.links, "connection:")) {
    // ref_ids_of_kind cut the prefix off, while connection_ref writes it.
    if (!connections.contains("connection:" + std::string(id))) {
      return format("it has no connection {}, which the export wrote", id);
    }
  }
  for (const std::string_view id : ref_ids_of_kind(sumo.links, "tls:")) {
    const std::string tls(id);
    // "tls:J1/3" names one controlled link, found among the tl_link texts; "tls:J1" names a whole
    // traffic light, found by its id.
    const bool found = tls.find('/') != std::string::npos ? tl_links.contains(tls)
                                                          : net.tl_logics.contains(tls);
    if (!found) return format("it has no traffic light {}, which the export wrote", id);
  }
  std::unordered_set<std::string> crossings;
  for (const NetCrossing& crossing : net.crossings) crossings.insert(crossing_ref(crossing));
  for (const std::string_view id : ref_ids_of_kind(sumo.links, "crossing:")) {
    if (!crossings.contains("crossing:" + std::string(id))) {
      return format("it has no crossing {}, which the export wrote", id);
    }
  }
  return std::nullopt;
}

Reason check_positions(const SumoNet& net, const std::string& path) {
  auto text = listed_text(path);
  if (!text) return std::move(text).error();
  auto nodes = read_node_file(*text);
  if (!nodes) return std::move(nodes).error();
  // Takes the network's points back to the node file's coordinates: with offsets (100, 50) and (0,
  // 0), a junction at (110, 70) is compared as (10, 20).
  const double shift_x = net.net_offset.first - nodes->net_offset.first;
  const double shift_y = net.net_offset.second - nodes->net_offset.second;
  for (const auto& [id, node] : nodes->nodes) {
    const auto junction = net.junctions.find(id);
    if (junction == net.junctions.end()) {
      return format("it has no junction {}, which the export wrote", id);
    }
    const double x = junction->second.first - shift_x;
    const double y = junction->second.second - shift_y;
    // Straight-line distance, not per axis: 0.015 off on both axes is about 0.0212 and fails.
    if (std::hypot(x - node.first, y - node.second) > 0.02) {
      return format("its junction {} is at ({:.2}, {:.2}), not at ({:.2}, {:.2}) where the export "
                    "put it",
                    id, x, y, node.first, node.second);
    }
  }
  return std::nullopt;
}

Reason check_link_indices(const SumoNet& net, const std::string& path) {
  auto text = listed_text(path);
  if (!text) return std::move(text).error();
  auto controlled = read_tll_connections(*text);
  if (!controlled) return std::move(controlled).error();
  std::unordered_map<std::string, std::optional<std::string>> links;
  for (const NetConnection& connection : net.connections) {
    if (leaves_plain_edge(connection)) links[connection_ref(connection)] = connection.tl_link;
  }
  for (const NetConnection& connection : *controlled) {
    const std::string ref = connection_ref(connection);
    const auto found = links.find(ref);
    // A connection the network lacks and one it leaves uncontrolled both become nullopt, which
    // never equals the tl_link that read_tll_connections makes sure of; the message below can
    // therefore dereference it.
    const std::optional<std::string> in_net = found == links.end() ? std::nullopt : found->second;
    if (in_net != connection.tl_link) {
      return format("its {} is not controlled as link {}, as the export wrote it", ref,
                    *connection.tl_link);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_sumo_net(const LoadedTrace& sumo, const SumoNet& net) {
  // Compared both ways: an extra edge in the network is as much a reason as a missing one.
  if (!same_ids(ref_ids_of_kind(sumo.links, "edge:"), net.edges)) {
    return "its edges are not the ones the export wrote";
  }
  if (!same_ids(ref_ids_of_kind(sumo.links, "lane:"), net.lanes)) {
    return "its lanes are not the ones the export wrote";
  }
  if (auto reason = check_named(sumo, net)) return reason;
  if (const std::string* nodes = listed_file(sumo, ".nod.xml")) {
    if (auto reason = check_positions(net, *nodes)) return reason;
  }
  if (const std::string* controls = listed_file(sumo, ".tll.xml")) {
    if (auto reason = check_link_indices(net, *controls)) return reason;
  }
  return std::nullopt;
}

}  // namespace korvane::trace
