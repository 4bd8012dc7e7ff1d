#include "sumo/warnings/shared_program_warnings.hpp"

#include <map>
#include <set>
#include <string_view>

#include "sumo/governed_links.hpp"
#include "sumo/warnings/warning_text.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

// The junctions a node stands for (its own and those joined into it); a node of none stands
// for itself.
std::set<std::string> places_of(const SumoNetwork& network, std::string_view id) {
  const SumoNode& node = network.nodes.find(id)->second;
  std::set<std::string> out;
  if (node.junction) out.insert(std::string(node.junction->text()));
  for (const core::JunctionId& joined : node.joined_junctions) {
    out.insert(std::string(joined.text()));
  }
  if (out.empty()) out.insert(support::format("the SUMO node {}", id));
  return out;
}

}  // namespace

std::vector<std::string> shared_program_sentences(const SumoNetwork& network) {
  std::map<std::string_view, std::vector<std::string_view>> nodes_of;  // by program id
  for (const auto& [node, program] : network.programs) nodes_of[program.id].push_back(node);
  std::vector<std::string> out;
  for (const auto& [id, nodes] : nodes_of) {
    // The places of the program's nodes; one junction written as several nodes is one place.
    std::map<std::string_view, std::set<std::string>> places;
    std::set<std::string> all;
    for (const std::string_view node : nodes) {
      places[node] = places_of(network, node);
      all.insert(places[node].begin(), places[node].end());
    }
    if (nodes.size() < 2 || all.size() < 2) continue;
    const SignalProgram& program = network.programs.find(id)->second;
    std::set<core::ObjectId> lights;
    for (const auto& [light, keys] : governed_links(network, program.links)) {
      // Nodes of different junctions, not the nodes one junction is written as.
      std::set<std::set<std::string>> at;
      for (const ConnectionKey& key : keys) at.insert(places.at(network.edges[key.from_edge].to));
      if (at.size() > 1) lights.insert(light);
    }
    // What shares a junction's nodes' program alone is told with the junction's nodes.
    if (lights.empty()) continue;
    std::string junctions;
    std::size_t k = 0;
    for (const std::string& place : all) {
      if (k > 0) junctions += k + 1 == all.size() ? " and " : ", ";
      junctions += place;
      ++k;
    }
    out.push_back(support::format(
        "{} share one SUMO traffic-light program, {}, as {} lanes into more than one of them: a "
        "light shows one colour at a time, so its approaches at all of them are green in the "
        "same phases, and the program's cycle is the same at each",
        junctions, id,
        support::format("{} {}", joined_list(lights),
                        support::of_count(lights.size(), "governs", "govern"))));
  }
  return out;
}

}  // namespace korvane::sumo
