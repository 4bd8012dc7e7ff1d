#include "sumo/signal_programs.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "sumo/governed_links.hpp"
#include "sumo/movement_conflicts.hpp"
#include "support/disjoint_sets.hpp"

namespace korvane::sumo {

namespace {

struct Approach {
  std::uint64_t edge = 0;
  double heading = 0;
  std::size_t place = 0;  // the junction (or lone node) it enters
};

// The approaches in phase groups. A light's approaches are one unit, green together, so that
// it shows one colour at all its links; the units join groups in the order of their first
// links, each the first group all of whose approaches at a place where the unit has one face
// that one within 35 degrees of directly opposite (approaches at other places never stand in
// each other's way), else a group of its own.
std::vector<std::vector<Approach>> approach_groups(
    const std::vector<Movement>& links, const std::vector<std::size_t>& places,
    const std::vector<std::set<std::uint64_t>>& lit) {
  // The from edges in order of their first links, and the unit each belongs to.
  std::vector<Approach> approaches;
  std::map<std::uint64_t, std::size_t> slot;
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (slot.emplace(links[i].from_edge, approaches.size()).second) {
      approaches.push_back(Approach{links[i].from_edge, links[i].approach, places[i]});
    }
  }
  support::DisjointSets units(approaches.size());
  for (const std::set<std::uint64_t>& edges : lit) {
    for (const std::uint64_t edge : edges) units.join(slot.at(*edges.begin()), slot.at(edge));
  }
  std::map<std::size_t, std::vector<Approach>> members;
  for (std::size_t i = 0; i < approaches.size(); ++i) {
    members[units.root(i)].push_back(approaches[i]);
  }
  const auto facing = [](const Approach& a, const Approach& b) {
    return a.place != b.place ||
           std::numbers::pi - std::abs(wrap(a.heading - b.heading)) <= kFacingApproach;
  };
  std::vector<std::vector<Approach>> groups;
  // A unit's root is its first approach, so the roots come in the order of first links.
  for (const auto& [root, unit] : members) {
    const auto fits = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
      return std::all_of(unit.begin(), unit.end(), [&](const Approach& a) {
        return std::all_of(group.begin(), group.end(),
                           [&](const Approach& b) { return facing(a, b); });
      });
    });
    if (fits != groups.end()) {
      fits->insert(fits->end(), unit.begin(), unit.end());
    } else {
      groups.push_back(unit);
    }
  }
  return groups;
}

// The links at each place, in link order: a link meets only those at its own junction.
std::vector<std::vector<std::size_t>> links_by_place(const std::vector<std::size_t>& places) {
  std::vector<std::vector<std::size_t>> out;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (places[i] >= out.size()) out.resize(places[i] + 1);
    out[places[i]].push_back(i);
  }
  return out;
}

// Which links of one place conflict (movements_conflict), worked out once for all the phases:
// for each link, the flag of each link at its place, in that place's order.
std::vector<std::vector<bool>> conflicts_of(const std::vector<Movement>& links,
                                             const std::vector<std::vector<std::size_t>>& at,
                                             const std::vector<std::size_t>& places,
                                             core::Handedness handedness) {
  std::vector<std::vector<bool>> out(links.size());
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::vector<std::size_t>& others = at[places[i]];
    out[i].resize(others.size());
    for (std::size_t k = 0; k < others.size(); ++k) {
      out[i][k] = others[k] != i && movements_conflict(links[i], links[others[k]], handedness);
    }
  }
  return out;
}

char green_letter(const std::vector<Movement>& links,
                  const std::vector<std::vector<std::size_t>>& at,
                  const std::vector<std::size_t>& places,
                  const std::vector<std::vector<bool>>& conflicts, const std::vector<bool>& marked,
                  std::size_t i, core::Handedness handedness) {
  if (!marked[i]) return 'r';
  // Only links across the same junction oppose, merge with or cross the link.
  bool opposed = false, yields = false;
  const std::vector<std::size_t>& others = at[places[i]];
  for (std::size_t k = 0; k < others.size(); ++k) {
    const std::size_t j = others[k];
    if (!marked[j] || j == i) continue;
    const bool same_edge = links[j].from_edge == links[i].from_edge;
    opposed = opposed || !same_edge;
    // Two lanes of one edge merging both yield, as netconvert orders no zip.
    const bool merging = links[j].to_edge == links[i].to_edge &&
                         links[j].to_lane == links[i].to_lane;
    yields = yields || (same_edge && merging) ||
             (conflicts[i][k] && !goes_first(links[i], links[j], handedness));
  }
  if (yields) return 'g';
  if (!opposed) return 'G';
  const double turn = links[i].turn;
  if (std::abs(turn) > kTurnBack) return 'g';
  return crosses_opposing_stream(turn, handedness) ? 'g' : 'G';
}

// One program for the group's nodes, its id the first node's: the links of all of them in key
// order.
SignalProgram program_of(const SumoNetwork& network, const LaneLinks& lane_links,
                         const ProgramGroup& group, core::Handedness handedness) {
  // Each link's geometry worked out at its own node, then all in key order; a link's place is
  // the junction its node stands for, else the node.
  std::map<std::string_view, std::size_t> place_of;
  std::vector<std::tuple<ConnectionKey, Movement, std::size_t>> keyed;
  for (const auto& [node, entering] : group.nodes) {
    const SumoNode& at = network.nodes.find(node)->second;
    const std::string_view name = at.junction ? at.junction->text() : std::string_view(node);
    const std::size_t place = place_of.emplace(name, place_of.size()).first->second;
    std::vector<Movement> found = movements_of(network, lane_links, node, entering);
    for (std::size_t i = 0; i < entering.size(); ++i) {
      keyed.emplace_back(entering[i], std::move(found[i]), place);
    }
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return std::get<0>(a) < std::get<0>(b);
  });
  std::vector<ConnectionKey> links;
  std::vector<Movement> geometry;
  std::vector<std::size_t> places;
  for (auto& [key, movement, place] : keyed) {
    links.push_back(key);
    geometry.push_back(std::move(movement));
    places.push_back(place);
  }
  // The from edges of each light's links.
  std::vector<std::set<std::uint64_t>> lit;
  for (const auto& [light, keys] : group.lights) {
    std::set<std::uint64_t> edges;
    for (const ConnectionKey& key : keys) edges.insert(key.from_edge);
    lit.push_back(std::move(edges));
  }
  const std::vector<std::vector<std::size_t>> at = links_by_place(places);
  const std::vector<std::vector<bool>> conflicts = conflicts_of(geometry, at, places, handedness);
  const std::vector<std::vector<Approach>> groups = approach_groups(geometry, places, lit);
  const std::uint32_t green = groups.size() < 3 ? kGreenTwoGroups : kGreenManyGroups;

  SignalProgram program{group.nodes.front().first, std::move(links), {}};
  for (const auto& phase_group : groups) {
    std::set<std::uint64_t> green_edges;
    for (const Approach& a : phase_group) green_edges.insert(a.edge);
    std::vector<bool> marked(geometry.size());
    for (std::size_t i = 0; i < geometry.size(); ++i) {
      marked[i] = green_edges.contains(geometry[i].from_edge);
    }
    std::string green_state, yellow_state;
    for (std::size_t i = 0; i < geometry.size(); ++i) {
      green_state += green_letter(geometry, at, places, conflicts, marked, i, handedness);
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
  std::optional<LaneLinks> lane_links;  // made for the first node with a program
  for (const ProgramGroup& group : program_groups(network)) {
    if (!lane_links) lane_links = sumo::lane_links(network);
    const SignalProgram program = program_of(network, *lane_links, group, handedness);
    // Filed under each node it controls, its id the first's (traffic_light_file.cpp writes it
    // once).
    for (const auto& [node, links] : group.nodes) network.programs.insert_or_assign(node, program);
  }
}

}  // namespace korvane::sumo
