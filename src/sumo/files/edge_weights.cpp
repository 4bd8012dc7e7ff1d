#include "sumo/files/edge_weights.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "sumo/network_queries.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

bool passenger_open(const SumoEdge& edge) {
  return std::any_of(edge.lanes.begin(), edge.lanes.end(), [](const SumoLane& lane) {
    return permits_class(lane.permission, "passenger");
  });
}

// The longest lane shape, 3-D; 0 without lanes, NaN lengths passed over.
double edge_length(const SumoEdge& edge) {
  double longest = 0;
  for (const SumoLane& lane : edge.lanes) {
    const double length = length_3d(lane.shape);
    if (length > longest) longest = length;
  }
  return longest;
}

std::uint64_t root_of(std::vector<std::uint64_t>& parent, std::uint64_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

std::set<std::pair<std::uint64_t, std::uint64_t>> movement_pairs(const SumoNetwork& network) {
  std::set<std::pair<std::uint64_t, std::uint64_t>> pairs;
  for (const auto& pair : passenger_edge_pairs(network)) pairs.insert(pair);
  std::vector<bool> open(network.edges.size());
  std::map<core::RoadId, std::vector<std::uint64_t>> by_road;
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    open[e] = passenger_open(network.edges[e]);
    by_road[network.edges[e].road].push_back(e);
  }
  for (const auto& [road, indices] : by_road) {
    for (const std::uint64_t a : indices) {
      for (const std::uint64_t b : indices) {
        const SumoEdge& ea = network.edges[a];
        const SumoEdge& eb = network.edges[b];
        const std::uint64_t gap = ea.section > eb.section ? ea.section - eb.section
                                                          : eb.section - ea.section;
        if (ea.direction == eb.direction && ea.to == eb.from && gap == 1 && open[a] && open[b]) {
          pairs.emplace(a, b);
        }
      }
    }
  }
  return pairs;
}

}  // namespace

std::vector<WeightFlags> weight_flags(const SumoNetwork& network) {
  const std::size_t n = network.edges.size();
  std::vector<WeightFlags> flags(n);
  std::vector<std::uint64_t> parent(n);
  for (std::uint64_t i = 0; i < n; ++i) parent[i] = i;
  for (const auto& [a, b] : movement_pairs(network)) {
    flags[a].src = true;
    flags[b].dst = true;
    const std::uint64_t ra = root_of(parent, a);
    const std::uint64_t rb = root_of(parent, b);
    parent[std::max(ra, rb)] = std::min(ra, rb);
  }
  std::vector<double> totals(n, 0);
  for (std::uint64_t i = 0; i < n; ++i) {
    if (flags[i].src || flags[i].dst) totals[root_of(parent, i)] += edge_length(network.edges[i]);
  }
  std::optional<std::uint64_t> best;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!flags[i].src && !flags[i].dst) continue;
    const std::uint64_t root = root_of(parent, i);
    if (!best || totals[root] > totals[*best]) best = root;
  }
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!best || root_of(parent, i) != *best) flags[i] = WeightFlags{};
  }
  return flags;
}

FileText write_edge_weights(const std::vector<SumoEdge>& edges,
                            const std::vector<WeightFlags>& flags, std::string_view interval_id,
                            const std::function<bool(const WeightFlags&)>& weighted) {
  SumoXmlWriter xml = sumo_xml_head("edgedata", "");
  xml.start("interval");
  xml.attribute("id", interval_id);
  xml.attribute("begin", "0");
  xml.attribute("end", "1");
  const std::size_t count = std::min(edges.size(), flags.size());
  for (std::size_t e = 0; e < count; ++e) {
    const bool on = weighted(flags[e]);
    for (const EdgePiece& piece : edges[e].pieces) {
      const double value = !on ? 0.0 : std::isnan(piece.length) || piece.length < 0.001
                                           ? 0.001
                                           : piece.length;
      xml.start("edge");
      xml.attribute("id", piece.id);
      xml.real("value", value);
      xml.end();
    }
  }
  xml.end_container();
  return xml_into_buffer(std::move(xml));
}

}  // namespace korvane::sumo
