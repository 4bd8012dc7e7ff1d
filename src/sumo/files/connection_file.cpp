/*
 * Writes the SUMO connection rows that tie edges, and the pieces cut from them, together.
 * write_connection_file passes one SumoXmlWriter through the connections, the piece joins, the
 * crossings and the deletes, so the rows stand in the order these steps run. Extra attributes for
 * a connection are looked up in the network's side tables under the same ConnectionKey. Edges must
 * have their pieces before this runs, because joins and deletes name piece ids.
 */
#include "sumo/files/connection_file.hpp"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sumo/curve_pieces.hpp"
#include "sumo/network_queries.hpp"
#include "support/fault.hpp"

namespace korvane::sumo {

namespace {

// Neither index is checked, so the caller's key has to name an existing edge and lane.
double lane_speed(const SumoNetwork& network, std::uint64_t edge, std::uint64_t lane) {
  const SumoEdge& e = network.edges[edge];
  return e.lanes[lane].speed ? *e.lanes[lane].speed : e.speed;
}

const std::string& last_piece_id(const SumoEdge& edge) {
  KORVANE_ASSERT(!edge.pieces.empty(), "cut_curves gives every edge a piece");
  return edge.pieces.back().id;
}

void write_join(SumoXmlWriter& xml, const std::string& from, const std::string& to,
                std::uint64_t lane) {
  xml.start("connection");
  xml.attribute("from", from);
  xml.attribute("to", to);
  xml.whole("fromLane", static_cast<std::int64_t>(lane));
  xml.whole("toLane", static_cast<std::int64_t>(lane));
  xml.end();
}

void write_deletes(SumoXmlWriter& xml, const SumoNetwork& network) {
  std::set<std::uint64_t> from_edges;
  for (const auto& [key, connection] : network.connections) from_edges.insert(key.from_edge);
  // Edge indices grouped by the node they leave. The keys are views that own no text, so the map
  // is good only while the network's strings stay in place.
  std::map<std::string_view, std::vector<std::uint64_t>> leaving;
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    leaving[network.edges[e].from].push_back(e);
  }
  for (const std::uint64_t c : unconnected_edges(network, from_edges)) {
    const SumoEdge& candidate = network.edges[c];
    const auto out = leaving.find(candidate.to);
    // No edge leaves this end node, so there is no movement to forbid.
    if (out == leaving.end()) continue;
    for (const std::uint64_t d : out->second) {
      xml.start("delete");
      xml.attribute("from", last_piece_id(candidate));
      xml.attribute("to", network.edges[d].id);
      xml.end();
    }
  }
}

}  // namespace

std::optional<double> connection_speed(const SumoNetwork& network, const ConnectionKey& key,
                                       const ConnectionSources& connection) {
  if (!network.curve_lateral_acceleration || !connection.via_shape) return std::nullopt;
  const std::optional<double> v =
      curve_speed(*connection.via_shape, *network.curve_lateral_acceleration);
  if (!v) return std::nullopt;
  const double from = lane_speed(network, key.from_edge, key.from_lane);
  const double to = lane_speed(network, key.to_edge, key.to_lane);
  const double m = std::isnan(from) ? to : std::isnan(to) ? from : std::min(from, to);
  // The negated test also gives nothing when both lane speeds are NaN, since m is then NaN and the
  // comparison is false. With lanes at 10 and 8, m is 8: a curve speed of 7.4 is returned, one of
  // exactly 7.5 is not.
  if (!(*v < m - 0.5)) return std::nullopt;
  return v;
}

FileText write_connection_file(const SumoNetwork& network, support::TextSink* out) {
  SumoXmlWriter xml = sumo_xml_head("connections", "connections_file.xsd", out);
  for (const auto& [key, connection] : network.connections) {
    xml.start("connection");
    for (const auto& [name, value] : connection_attributes(network.edges, key)) {
      xml.attribute(name, value);
    }
    if (connection.via_shape) xml.shape("shape", *connection.via_shape);
    if (const auto speed = connection_speed(network, key, connection)) xml.real("speed", *speed);
    if (const auto wait = network.wait_positions.find(key); wait != network.wait_positions.end()) {
      xml.real("contPos", wait->second);
    }
    if (const auto sight = network.foe_visibility.find(key);
        sight != network.foe_visibility.end()) {
      xml.real("visibility", sight->second);
    }
    xml.end();
  }
  for (const SumoEdge& edge : network.edges) {
    if (edge.pieces.size() < 2) continue;
    // Each cut gets one row per lane: 3 pieces with 2 lanes give 2 x 2 = 4 joins.
    for (std::size_t k = 0; k + 1 < edge.pieces.size(); ++k) {
      for (std::uint64_t i = 0; i < edge.lanes.size(); ++i) {
        write_join(xml, edge.pieces[k].id, edge.pieces[k + 1].id, i);
      }
    }
  }
  for (const CrossingRow& row : crossing_rows(network)) {
    std::string edges;
    for (const std::string& id : row.edges) {
      if (!edges.empty()) edges += ' ';
      edges += id;
    }
    xml.start("crossing");
    xml.attribute("node", row.node);
    xml.attribute("edges", edges);
    xml.attribute("priority", "1");
    xml.real("width", row.crossing->width);
    xml.end();
  }
  write_deletes(xml, network);
  // The writer is moved from here, so every row has to be written before this call.
  return xml_into_buffer(std::move(xml));
}

}  // namespace korvane::sumo
