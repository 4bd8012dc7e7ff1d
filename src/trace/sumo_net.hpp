// What the trace layer keeps of a SUMO network that netconvert built from an export, and of
// the export's own node and traffic-light files, to check the one against the other.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.hpp"

namespace korvane::trace {

struct NetConnection {
  std::string from;
  std::string to;
  std::string from_lane;
  std::string to_lane;
  std::optional<std::string> via;      // the internal lane across the junction
  std::optional<std::string> tl_link;  // "{tl}/{linkIndex}" when both are given

  friend bool operator==(const NetConnection&, const NetConnection&) = default;
};

struct NetCrossing {
  std::string node;
  std::vector<std::string> edges;  // as written
  std::optional<std::string> lane;

  friend bool operator==(const NetCrossing&, const NetCrossing&) = default;
};

using NetPoint = std::pair<double, double>;

struct SumoNet {
  std::vector<NetConnection> connections;      // in file order
  std::vector<NetCrossing> crossings;          // in file order
  std::map<std::string, NetPoint> junctions;   // a later junction of an id replaces an earlier
  std::set<std::string> edges;                 // plain edges (no `function`)
  std::set<std::string> lanes;                 // their lanes
  NetPoint net_offset{0, 0};
  std::set<std::string> tl_logics;
};

struct NodeFile {
  NetPoint net_offset{0, 0};
  std::vector<std::pair<std::string, NetPoint>> nodes;  // in file order
};

// Each gives what it reads, or one sentence: "a missing or unreadable x", "an unreadable
// netOffset 1;2", or the XML reader's own message with its line and column. Numbers must be
// written as finite decimals, the whole attribute text (no "+", "inf" or "nan").
support::Result<SumoNet, std::string> read_sumo_net(std::string_view text);
support::Result<NodeFile, std::string> read_node_file(std::string_view text);
support::Result<std::vector<NetConnection>, std::string> read_tll_connections(std::string_view text);

// "connection:{from}_{fromLane}>{to}_{toLane}", as a SUMO trace names a connection.
std::string connection_ref(const NetConnection& connection);
// "crossing:{node}/{edges}", the edges in byte order joined with "+".
std::string crossing_ref(const NetCrossing& crossing);

}  // namespace korvane::trace
