#include "sumo/stranding_bans.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "sumo/network_queries.hpp"

namespace korvane::sumo {

namespace {

// A set of an edge's lanes, by lane index.
using Lanes = std::vector<bool>;

bool passenger(const SumoLane& lane) { return permits_class(lane.permission, "passenger"); }

// Where the passenger connections of each lane lead: (to edge, to lane), ascending; and the
// edges each edge leads to, ascending.
struct Ways {
  std::vector<std::vector<std::vector<std::pair<std::uint64_t, std::uint64_t>>>> out;
  std::vector<std::vector<std::uint64_t>> next;
};

Ways ways_of(const SumoNetwork& network) {
  Ways ways;
  ways.out.resize(network.edges.size());
  ways.next.resize(network.edges.size());
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    ways.out[e].resize(network.edges[e].lanes.size());
  }
  for (const auto& [key, sources] : network.connections) {
    const SumoLane& from = network.edges[key.from_edge].lanes[key.from_lane];
    const SumoLane& to = network.edges[key.to_edge].lanes[key.to_lane];
    if (!passenger(from) || !passenger(to)) continue;
    ways.out[key.from_edge][key.from_lane].emplace_back(key.to_edge, key.to_lane);
    ways.next[key.from_edge].push_back(key.to_edge);
  }
  for (auto& next : ways.next) {
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
  }
  return ways;
}

// Whether the block on `lane` toward the next lane up (index + 1) is its left one: SUMO
// numbers lanes from the outer edge, the right one under right-hand traffic.
bool up_is_left(core::Handedness handedness) { return handedness == core::Handedness::RightHand; }

bool blocked(const SumoLane& lane, bool up, core::Handedness handedness) {
  return up == up_is_left(handedness) ? lane.block_change_left : lane.block_change_right;
}

// The lanes traffic on `entered` reaches by the changes allowed, onto lanes a passenger car
// may use. A change runs between neighbours, so a sweep up and one down reach them all.
Lanes reached(const SumoEdge& edge, Lanes lanes, core::Handedness handedness) {
  const std::size_t n = edge.lanes.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (lanes[i] && !lanes[i + 1] && passenger(edge.lanes[i + 1]) &&
        !blocked(edge.lanes[i], true, handedness)) {
      lanes[i + 1] = true;
    }
  }
  for (std::size_t i = n; i-- > 1;) {
    if (lanes[i] && !lanes[i - 1] && passenger(edge.lanes[i - 1]) &&
        !blocked(edge.lanes[i], false, handedness)) {
      lanes[i - 1] = true;
    }
  }
  return lanes;
}

// An edge whose lanes `reached` lead to none of its connections into `next`.
struct Strand {
  std::uint64_t edge = 0;
  Lanes reached;
  std::uint64_t next = 0;
};

// Every way a vehicle can be routed, lane by lane, from a departure on any edge: the strands.
std::vector<Strand> strands(const SumoNetwork& network, const Ways& ways) {
  const core::Handedness handedness = network.map.metadata.handedness;
  std::set<std::pair<std::uint64_t, Lanes>> seen;
  std::deque<std::pair<std::uint64_t, Lanes>> todo;
  const auto visit = [&](std::uint64_t e, Lanes lanes) {
    if (seen.emplace(e, lanes).second) todo.emplace_back(e, std::move(lanes));
  };
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    if (ways.next[e].empty()) continue;
    const auto& lanes = network.edges[e].lanes;
    Lanes all(lanes.size(), false);
    for (std::size_t i = 0; i < lanes.size(); ++i) all[i] = passenger(lanes[i]);
    visit(e, std::move(all));
  }
  std::vector<Strand> out;
  while (!todo.empty()) {
    auto [e, entered] = std::move(todo.front());
    todo.pop_front();
    const Lanes on = reached(network.edges[e], std::move(entered), handedness);
    for (const std::uint64_t f : ways.next[e]) {
      Lanes into(network.edges[f].lanes.size(), false);
      bool any = false;
      for (std::size_t i = 0; i < on.size(); ++i) {
        if (!on[i]) continue;
        for (const auto& [to_edge, to_lane] : ways.out[e][i]) {
          if (to_edge != f) continue;
          into[to_lane] = true;
          any = true;
        }
      }
      if (!any) {
        out.push_back(Strand{e, on, f});
      } else if (!ways.next[f].empty()) {
        visit(f, std::move(into));
      }
    }
  }
  return out;
}

// The lines to lift for the strand, as the lanes whose block toward the next lane up (`up`)
// or down goes: from the reached lane nearest a lane that leads on, over lanes a passenger
// car may use, the fewest blocks first, then the shortest way, then the lowest lane. None
// where no such way is left; empty where the strand is already open.
std::optional<std::vector<std::pair<std::size_t, bool>>> opening(const SumoNetwork& network,
                                                                 const Ways& ways,
                                                                 const Strand& strand) {
  const core::Handedness handedness = network.map.metadata.handedness;
  const SumoEdge& edge = network.edges[strand.edge];
  const Lanes on = reached(edge, strand.reached, handedness);
  const std::size_t n = edge.lanes.size();
  Lanes leads(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& [to_edge, to_lane] : ways.out[strand.edge][i]) {
      leads[i] = leads[i] || to_edge == strand.next;
    }
    if (leads[i] && on[i]) return std::vector<std::pair<std::size_t, bool>>{};
  }
  struct Choice {
    std::size_t blocks = 0, length = 0, target = 0;
    std::size_t from = 0;
  };
  std::optional<Choice> best;
  for (std::size_t t = 0; t < n; ++t) {
    if (!leads[t]) continue;
    for (const bool up : {true, false}) {
      // From the target back toward the reached lanes, over passenger lanes only.
      std::size_t blocks = 0;
      for (std::size_t i = t, length = 1;; ++length) {
        if (up ? i == 0 : i + 1 == n) break;
        const std::size_t from = up ? i - 1 : i + 1;
        if (!passenger(edge.lanes[from])) break;
        if (blocked(edge.lanes[from], up, handedness)) ++blocks;
        if (on[from]) {
          const Choice choice{blocks, length, t, from};
          if (!best || std::tie(choice.blocks, choice.length, choice.target) <
                           std::tie(best->blocks, best->length, best->target)) {
            best = choice;
          }
          break;
        }
        i = from;
      }
    }
  }
  if (!best) return std::nullopt;
  std::vector<std::pair<std::size_t, bool>> lifts;
  const bool up = best->from < best->target;
  for (std::size_t i = best->from; i != best->target; i = up ? i + 1 : i - 1) {
    if (blocked(edge.lanes[i], up, handedness)) lifts.emplace_back(i, up);
  }
  return lifts;
}

}  // namespace

void lift_stranding_bans(SumoNetwork& network) {
  const core::Handedness handedness = network.map.metadata.handedness;
  const Ways ways = ways_of(network);
  // Each round lifts a block at least, or ends: there are only so many.
  for (;;) {
    bool lifted = false;
    std::set<std::pair<std::uint64_t, std::uint64_t>> stranded;
    for (const Strand& strand : strands(network, ways)) {
      const auto lifts = opening(network, ways, strand);
      if (!lifts) {
        stranded.emplace(strand.edge, strand.next);
        continue;
      }
      for (const auto& [lane, up] : *lifts) {
        SumoLane& changed = network.edges[strand.edge].lanes[lane];
        LiftedBan& record = network.lifted_bans[LaneSlot{strand.edge, lane}];
        if (up == up_is_left(handedness)) {
          changed.block_change_left = false;
          record.left = true;
        } else {
          changed.block_change_right = false;
          record.right = true;
        }
        lifted = true;
      }
    }
    if (!lifted) {
      network.stranded_ways = std::move(stranded);
      return;
    }
  }
}

}  // namespace korvane::sumo
