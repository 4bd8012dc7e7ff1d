// Lookups and whole-network comparisons for the SUMO network's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sumo/export/build_sumo_export.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo::testing {

// Gives tests lookups into a finished network, a comparison of two networks, and a build that has
// to succeed. The lookups scan the edges in stored order for an exact id; edge_named answers a
// missing id with null, and its pointer leads into the network's own vector, so adding edges can
// invalidate it.
inline const SumoEdge* edge_named(const SumoNetwork& network, std::string_view id) {
  for (const SumoEdge& edge : network.edges) {
    if (edge.id == id) return &edge;
  }
  return nullptr;
}

// For tests that need an index, as connection keys do. A missing id fails the test but does not
// stop it: the caller goes on with index 0.
inline std::uint64_t edge_index(const SumoNetwork& network, std::string_view id) {
  for (std::uint64_t i = 0; i < network.edges.size(); ++i) {
    if (network.edges[i].id == id) return i;
  }
  ADD_FAILURE() << "no edge " << id;
  return 0;
}

// Position k in the list is the edge's index in the network.
inline std::vector<std::string> edge_ids(const SumoNetwork& network) {
  std::vector<std::string> ids;
  for (const SumoEdge& edge : network.edges) ids.push_back(edge.id);
  return ids;
}

inline std::vector<std::string> node_ids(const SumoNetwork& network) {
  std::vector<std::string> ids;
  for (const auto& [id, node] : network.nodes) ids.push_back(id);
  return ids;
}

// Everything the build fills, compared field by field.
inline void expect_same_network(const SumoNetwork& a, const SumoNetwork& b) {
  // Expectations rather than assertions, so one run reports each field that differs.
  EXPECT_EQ(a.names, b.names);
  EXPECT_EQ(a.edges, b.edges);
  EXPECT_EQ(a.location, b.location);
  EXPECT_EQ(a.nodes, b.nodes);
  EXPECT_EQ(a.connections, b.connections);
  EXPECT_EQ(a.walk_sources, b.walk_sources);
  EXPECT_EQ(a.crossings, b.crossings);
  EXPECT_EQ(a.programs, b.programs);
  EXPECT_EQ(a.stop_offsets, b.stop_offsets);
  EXPECT_EQ(a.stop_lines_written, b.stop_lines_written);
  EXPECT_EQ(a.stop_line_notes, b.stop_line_notes);
  EXPECT_EQ(a.lane_slots, b.lane_slots);
  EXPECT_EQ(a.lane_speeds, b.lane_speeds);
  EXPECT_EQ(a.signal_junctions, b.signal_junctions);
  EXPECT_EQ(a.light_lanes, b.light_lanes);
  EXPECT_EQ(a.rule_junctions, b.rule_junctions);
}

// The network built from the map, which must succeed.
inline SumoNetwork built_network(const core::Map& map,
                                 std::optional<double> acceleration = std::nullopt) {
  auto network = build_sumo_network(map, acceleration);
  // Checked before value() is taken, so a failed build stops here.
  KORVANE_ASSERT(network.ok(), "the SUMO network builds");
  return std::move(network).value();
}

}  // namespace korvane::sumo::testing
