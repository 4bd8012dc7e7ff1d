#include "sumo/signal_programs.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sumo/movement_conflicts.hpp"

namespace korvane::sumo {

namespace {

struct Approach {
  std::uint64_t edge = 0;
  double heading = 0;
};

std::vector<std::vector<Approach>> approach_groups(const std::vector<Movement>& links) {
  std::vector<std::vector<Approach>> groups;
  for (const Movement& link : links) {
    const bool grouped = std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
      return std::any_of(group.begin(), group.end(),
                         [&](const Approach& a) { return a.edge == link.from_edge; });
    });
    if (grouped) continue;
    const auto opposite = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
      return std::all_of(group.begin(), group.end(), [&](const Approach& a) {
        return std::numbers::pi - std::abs(wrap(link.approach - a.heading)) <= kFacingApproach;
      });
    });
    if (opposite != groups.end()) {
      opposite->push_back(Approach{link.from_edge, link.approach});
    } else {
      groups.push_back({Approach{link.from_edge, link.approach}});
    }
  }
  return groups;
}

// Which links conflict (movements_conflict), worked out once for all the phases.
std::vector<std::vector<bool>> conflicts_of(const std::vector<Movement>& links,
                                             core::Handedness handedness) {
  std::vector<std::vector<bool>> out(links.size(), std::vector<bool>(links.size(), false));
  for (std::size_t i = 0; i < links.size(); ++i) {
    for (std::size_t j = i + 1; j < links.size(); ++j) {
      out[i][j] = out[j][i] = movements_conflict(links[i], links[j], handedness);
    }
  }
  return out;
}

char green_letter(const std::vector<Movement>& links, const std::vector<std::vector<bool>>& conflicts,
                  const std::vector<bool>& marked, std::size_t i, core::Handedness handedness) {
  if (!marked[i]) return 'r';
  bool opposed = false, yields = false;
  for (std::size_t j = 0; j < links.size(); ++j) {
    if (!marked[j] || j == i) continue;
    const bool same_edge = links[j].from_edge == links[i].from_edge;
    opposed = opposed || !same_edge;
    // Two lanes of one edge merging both yield, as netconvert orders no zip.
    const bool merging = links[j].to_edge == links[i].to_edge &&
                         links[j].to_lane == links[i].to_lane;
    yields = yields || (same_edge && merging) ||
             (conflicts[i][j] && !goes_first(links[i], links[j], handedness));
  }
  if (yields) return 'g';
  if (!opposed) return 'G';
  const double turn = links[i].turn;
  if (std::abs(turn) > kTurnBack) return 'g';
  return crosses_opposing_stream(turn, handedness) ? 'g' : 'G';
}

// One program for the links entering the nodes (each node's links in key order), its id the
// first node's: the links of all of them in key order.
SignalProgram program_of(const SumoNetwork& network, const LaneLinks& lane_links,
                         const std::vector<std::pair<std::string_view, std::vector<ConnectionKey>>>&
                             nodes,
                         core::Handedness handedness) {
  // Each link's geometry worked out at its own node, then all in key order.
  std::vector<std::pair<ConnectionKey, Movement>> keyed;
  for (const auto& [node, entering] : nodes) {
    std::vector<Movement> found = movements_of(network, lane_links, node, entering);
    for (std::size_t i = 0; i < entering.size(); ++i) {
      keyed.emplace_back(entering[i], std::move(found[i]));
    }
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ConnectionKey> links;
  std::vector<Movement> geometry;
  for (auto& [key, movement] : keyed) {
    links.push_back(key);
    geometry.push_back(std::move(movement));
  }
  const std::string node(nodes.front().first);
  const std::vector<std::vector<bool>> conflicts = conflicts_of(geometry, handedness);
  const std::vector<std::vector<Approach>> groups = approach_groups(geometry);
  const std::uint32_t green = groups.size() < 3 ? kGreenTwoGroups : kGreenManyGroups;

  SignalProgram program{node, std::move(links), {}};
  for (const auto& group : groups) {
    std::vector<bool> marked(geometry.size());
    for (std::size_t i = 0; i < geometry.size(); ++i) {
      marked[i] = std::any_of(group.begin(), group.end(),
                              [&](const Approach& a) { return a.edge == geometry[i].from_edge; });
    }
    std::string green_state, yellow_state;
    for (std::size_t i = 0; i < geometry.size(); ++i) {
      green_state += green_letter(geometry, conflicts, marked, i, handedness);
      yellow_state += marked[i] ? 'y' : 'r';
    }
    program.phases.push_back(SignalPhase{std::move(green_state), green});
    program.phases.push_back(SignalPhase{std::move(yellow_state), kYellow});
    program.phases.push_back(SignalPhase{std::string(geometry.size(), 'r'), kAllRed});
  }
  return program;
}

}  // namespace

void build_signal_programs(SumoNetwork& network) {
  if (network.nodes.empty()) return;
  const core::Handedness handedness = network.map.metadata.handedness;
  // The links entering each node, in key order, found in one pass.
  std::map<std::string_view, std::vector<ConnectionKey>> entering;
  for (const auto& [key, sources] : network.connections) {
    entering[network.edges[key.from_edge].to].push_back(key);
  }
  // The signalised nodes with links, by the junction they stand for (a node of none alone):
  // a junction written as several nodes gets one program for all of them, so that no two of
  // its movements whose ways cross are green with priority together, whichever node each is
  // at.
  std::map<std::string_view, std::vector<std::pair<std::string_view, std::vector<ConnectionKey>>>>
      groups;
  for (const auto& [id, node] : network.nodes) {
    if (node.kind != SumoNode::Kind::TrafficLight) continue;
    const auto links = entering.find(id);
    if (links == entering.end()) continue;
    const std::string_view junction = node.junction ? node.junction->text() : std::string_view();
    groups[junction.empty() ? std::string_view(id) : junction].emplace_back(
        id, std::move(links->second));
  }
  std::optional<LaneLinks> lane_links;  // made for the first node with a program
  for (const auto& [junction, nodes] : groups) {
    if (!lane_links) lane_links = sumo::lane_links(network);
    const SignalProgram program = program_of(network, *lane_links, nodes, handedness);
    // Filed under each node it controls, its id the first's (traffic_light_file.cpp writes it
    // once).
    for (const auto& [node, links] : nodes) {
      network.programs.insert_or_assign(std::string(node), program);
    }
  }
}

}  // namespace korvane::sumo
