#include "sumo/movement_conflicts.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <utility>

#include "sumo/node_mouths.hpp"
#include "sumo/outline_reach.hpp"
#include "sumo/turn_angles.hpp"

namespace korvane::sumo {

namespace {

constexpr double kStraight = std::numbers::pi / 4;   // 45 degrees
constexpr double kSameTurn = 0.05;  // radians: turns nearer than this count as one

// 0 straight on, 1 a turn away from the oncoming stream, 2 a turn across it, 3 a turn back.
int turn_rank(const Movement& m, core::Handedness handedness) {
  if (std::abs(m.turn) > kTurnBack) return 3;
  if (m.straight) return 0;
  return crosses_opposing_stream(m.turn, handedness) ? 2 : 1;
}

// Whether the movement turns towards the outer side of its edge (right under right-hand
// traffic, where lane 0 is), or towards the inner side; a straight movement does neither.
bool turns_out(const Movement& m, core::Handedness handedness) {
  return !m.straight && std::abs(m.turn) <= kTurnBack &&
         (handedness == core::Handedness::RightHand ? m.turn < 0 : m.turn > 0);
}
bool turns_in(const Movement& m, core::Handedness handedness) {
  return !m.straight && std::abs(m.turn) <= kTurnBack &&
         (handedness == core::Handedness::RightHand ? m.turn > 0 : m.turn < 0);
}

}  // namespace

std::vector<Movement> movements_of(const SumoNetwork& network, const LaneLinks& lane_links,
                                   std::string_view node, std::span<const ConnectionKey> links) {
  std::vector<Movement> out;
  out.reserve(links.size());
  // The ways each lane goes on or came along inside the node, found once per lane.
  std::map<std::pair<LaneRef, bool>, std::vector<std::vector<core::PlanPoint>>> ways;
  const auto ways_of = [&](LaneRef lane, bool onward) -> const auto& {
    auto [found, fresh] = ways.try_emplace({lane, onward});
    if (fresh) {
      found->second = returning_ways(network, lane_links, lane, node, onward);
      // And on along the lane as far as the node's outline reaches over it.
      auto reached = outline_reach(network, LaneSlot{lane.edge, lane.lane}, node, !onward);
      std::move(reached.begin(), reached.end(), std::back_inserter(found->second));
    }
    return found->second;
  };
  // The turn from each from edge to each to edge, for which one is straight on.
  std::map<std::uint64_t, std::map<std::uint64_t, double>> edge_turns;
  for (const ConnectionKey& key : links) {
    const SumoEdge& from = network.edges[key.from_edge];
    const SumoLane& in = from.lanes[key.from_lane];
    const SumoLane& next = network.edges[key.to_edge].lanes[key.to_lane];
    Movement m{key.from_edge, key.from_lane, key.to_edge,
               key.to_lane, end_heading(from.shape),
               wrap(start_heading(next.shape) - end_heading(in.shape)),
               from.priority, false, {}, {}};
    const auto sources = network.connections.find(key);
    if (sources != network.connections.end() && sources->second.via_shape &&
        sources->second.via_shape->points.size() >= 2) {
      for (const core::Point3& p : sources->second.via_shape->points) m.path.push_back(plan(p));
    } else if (!in.shape.points.empty() && !next.shape.points.empty()) {
      m.path = {plan(in.shape.points.back()), plan(next.shape.points.front())};
    }
    for (const bool onward : {false, true}) {
      const LaneRef lane = onward ? LaneRef{key.to_edge, key.to_lane}
                                  : LaneRef{key.from_edge, key.from_lane};
      const auto& found = ways_of(lane, onward);
      m.ways.insert(m.ways.end(), found.begin(), found.end());
    }
    // Straight on as netconvert sees it: by the edges' headings at the node.
    const double edge_turn =
        std::abs(wrap(start_heading(network.edges[key.to_edge].shape) - end_heading(from.shape)));
    edge_turns[key.from_edge].try_emplace(key.to_edge, edge_turn);
    out.push_back(std::move(m));
  }
  for (Movement& m : out) {
    const auto& turns = edge_turns.at(m.from_edge);
    const double own = turns.at(m.to_edge);
    m.straight = own < kStraight &&
                 std::all_of(turns.begin(), turns.end(), [&](const auto& other) {
                   return other.first == m.to_edge || other.second > own;
                 });
  }
  return out;
}

bool movements_conflict(const Movement& a, const Movement& b, core::Handedness handedness) {
  if (a.from_edge == b.from_edge && a.from_lane == b.from_lane) return false;
  if (a.to_edge == b.to_edge && a.to_lane == b.to_lane) return true;
  if (a.from_edge == b.from_edge) {
    // Out of one edge, a movement from an inner lane turning further out than the outer
    // lane's crosses it wherever the paths are drawn.
    const Movement& inner = a.from_lane < b.from_lane ? b : a;
    const Movement& outer = a.from_lane < b.from_lane ? a : b;
    const double out = handedness == core::Handedness::RightHand ? -1 : 1;
    if (std::abs(inner.turn) <= kTurnBack && std::abs(outer.turn) <= kTurnBack &&
        out * inner.turn > out * outer.turn + kSameTurn) {
      return true;
    }
  }
  if (core::polylines_cross(a.path, b.path)) return true;
  // A way inside the node crossing the other's path or ways; two ways along one lane (one
  // movement onto a road that runs between two arms, the other off it) only follow each other.
  return std::any_of(a.ways.begin(), a.ways.end(), [&](const auto& way) {
           return core::polylines_cross(way, b.path) ||
                  std::any_of(b.ways.begin(), b.ways.end(), [&](const auto& other) {
                    return core::polylines_cross(way, other);
                  });
         }) ||
         std::any_of(b.ways.begin(), b.ways.end(),
                     [&](const auto& way) { return core::polylines_cross(way, a.path); });
}

bool goes_first(const Movement& a, const Movement& b, core::Handedness handedness) {
  if (a.from_edge == b.from_edge) {
    // Out of one edge (lane 0 the outermost): a movement from an inner lane turning out over
    // the outer lane's yields; else one from the outer lane turning in over the inner lane's;
    // else, where netconvert orders neither, the inner one.
    const bool a_outer = a.from_lane < b.from_lane;
    const Movement& inner = a_outer ? b : a;
    const Movement& outer = a_outer ? a : b;
    const bool outer_first = turns_out(inner, handedness) || !turns_in(outer, handedness);
    return a_outer == outer_first;
  }
  if (a.priority != b.priority) return a.priority > b.priority;
  const int rank_a = turn_rank(a, handedness), rank_b = turn_rank(b, handedness);
  if (rank_a != rank_b) return rank_a < rank_b;
  // From the other's right: a's heading is b's turned to the left (to the right under
  // left-hand traffic), short of facing it.
  const double apart = wrap(a.approach - b.approach);
  if (std::numbers::pi - std::abs(apart) <= kFacingApproach) return false;
  return handedness == core::Handedness::RightHand ? apart > 0 : apart < 0;
}

}  // namespace korvane::sumo
