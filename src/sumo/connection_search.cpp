#include "sumo/connection_search.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry/curve_from_points.hpp"
#include "core/geometry/line_turns.hpp"
#include "core/map/lane_lines.hpp"
#include "export/lane_line.hpp"
#include "sumo/connection_ends.hpp"
#include "sumo/connection_registry.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

// Lanes' ends nearer each other than this meet, metres.
constexpr double kLeastGap = 0.1;

// Steps of a shape that lie less than this apart along it are one turn, metres: a connector
// road's plan-view piece a few centimetres long between two right-angle turns makes the
// shape turn back over the three of them, and netconvert, which merges points that close,
// builds a spike there.
constexpr double kShortRun = 0.5;

// Whether the line `kept` turns back where it goes on to p: the step to p heads back against
// its last step, or against one before it that ends less than kShortRun back along it.
bool turns_back(const std::vector<core::Point3>& kept, const core::Point3& p) {
  const core::Point3 on = p - kept.back();
  double run = 0;
  for (std::size_t k = kept.size() - 1; k >= 1 && run < kShortRun; --k) {
    const core::Point3 step = kept[k] - kept[k - 1];
    if (core::plan_angle(step, on) > kShapeTurnsBack) return true;
    run += core::plan_distance(kept[k - 1], kept[k]);
  }
  return false;
}

// The direction a lane's line leaves its start (`at_end` false) or comes into its end: from
// the first or last point to the nearest one a centimetre or more from it; none on a line
// shorter than that.
std::optional<core::Point3> line_direction(const std::vector<core::Point3>& points, bool at_end) {
  if (points.empty()) return std::nullopt;
  const core::Point3& end = at_end ? points.back() : points.front();
  for (std::size_t k = 1; k < points.size(); ++k) {
    const core::Point3& other = at_end ? points[points.size() - 1 - k] : points[k];
    if (core::plan_distance(end, other) >= 0.01) return at_end ? end - other : other - end;
  }
  return std::nullopt;
}

// The shape of a movement straight from one written lane to another (no lane between) that
// turns back: from the first lane's end straight to the second's start. netconvert draws such
// a movement itself as a curve running on from the first lane's end and back to the second's
// start, out and back along one line where the second starts behind the first's end (two
// roads of a file lying side by side through a junction, their lanes linked end to start).
// None where the movement does not turn back or the lanes' ends meet.
std::optional<core::Polyline3> turning_back_shape(const SumoNetwork& network,
                                                  const core::LaneId& from,
                                                  const core::LaneId& to) {
  const LaneSlot f = network.lane_slots.at(from), t = network.lane_slots.at(to);
  const auto& in = network.edges[f.edge].lanes[f.lane].shape.points;
  const auto& out = network.edges[t.edge].lanes[t.lane].shape.points;
  const std::optional<core::Point3> coming = line_direction(in, true);
  const std::optional<core::Point3> leaving = line_direction(out, false);
  if (!coming || !leaving || !(core::plan_angle(*coming, *leaving) > kShapeTurnsBack)) {
    return std::nullopt;
  }
  if (!(core::plan_distance(in.back(), out.front()) >= kLeastGap)) return std::nullopt;
  return core::Polyline3{{in.back(), out.front()}};
}

// Every map connection by the lane it leaves, in the map's connection order.
std::unordered_map<core::LaneId, OutgoingConnections> connections_by_from_lane(
    const core::Map& map) {
  std::unordered_map<core::LaneId, OutgoingConnections> out;
  for (const core::LaneConnection& c : map.connections) {
    out[c.from.lane].emplace_back(c.id, c.to.lane);
  }
  return out;
}

const OutgoingConnections* outgoing_of(
    const std::unordered_map<core::LaneId, OutgoingConnections>& by_from_lane,
    const core::LaneId& lane) {
  const auto found = by_from_lane.find(lane);
  return found == by_from_lane.end() ? nullptr : &found->second;
}

// The lanes by which `target` was first reached, origin excluded, in driving order.
std::vector<core::LaneId> via_chain(const std::unordered_map<core::LaneId, core::LaneId>& reached_from,
                                    const core::LaneId& origin, const core::LaneId& target) {
  std::vector<core::LaneId> chain;
  const core::LaneId* lane = &reached_from.at(target);
  while (*lane != origin) {
    chain.push_back(*lane);
    lane = &reached_from.at(*lane);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

support::Result<std::optional<core::Polyline3>, SumoError> via_shape(
    const SumoNetwork& network, const std::vector<core::LaneId>& chain) {
  std::vector<core::Point3> points;
  for (const core::LaneId& id : chain) {
    const core::Lane* lane = network.map.lanes.get(id);
    if (!lane) return support::fail(SumoError::unbuilt("connector lane " + id.str()));
    KORVANE_TRY_ASSIGN(core::LaneLines lines, core::lane_centerline(*lane, network.sampling_step));
    KORVANE_TRY_ASSIGN(core::Polyline3 centre,
                       core::Curve::to_polyline(lines.centre, network.sampling_step));
    // Written as the lanes are: never running back where the plan view turns, nor where one
    // lane of the way starts behind the last one's end.
    exports::append_line(points, exports::lane_line(centre.points));
  }
  // A point the shape runs out to and back from is left out, and so is the one before it
  // where the shape would still turn back there: a connector road's last plan-view piece that
  // heads back (a file's leftover a few centimetres long) lays its lane on the road's other
  // side, metres across, and the way would spike out to it and back. Turns within kShortRun
  // of one another are taken as one (right-angle turns either side of such a piece).
  std::vector<core::Point3> kept;
  kept.reserve(points.size());
  for (const core::Point3& point : points) {
    if (!kept.empty() && core::distance(kept.back(), point) < kShapeOnePoint) continue;
    while (kept.size() >= 2 && turns_back(kept, point)) {
      kept.pop_back();
    }
    if (kept.empty() || core::distance(kept.back(), point) >= kShapeOnePoint) kept.push_back(point);
  }
  points = std::move(kept);
  if (points.size() < 2) return std::optional<core::Polyline3>();
  KORVANE_TRY_ASSIGN(core::Curve shape, core::polyline_through(points));
  return std::optional<core::Polyline3>(std::get<core::Polyline3>(std::move(shape.shape)));
}

support::Result<void, SumoError> search_connections(SumoNetwork& network) {
  const core::Map& map = network.map;
  const auto by_from_lane = connections_by_from_lane(map);
  std::vector<core::LaneId> origins;
  origins.reserve(network.lane_slots.size());
  for (const auto& [lane, slot] : network.lane_slots) origins.push_back(lane);
  std::sort(origins.begin(), origins.end());

  RecordedSteps steps;
  std::unordered_set<core::LaneId> visited;
  std::unordered_map<core::LaneId, core::LaneId> reached_from;
  std::vector<core::LaneId> targets;
  std::vector<ConnectionStep> stack;
  for (const core::LaneId& origin : origins) {
    const SumoEdge& origin_edge = network.edges[network.lane_slots.at(origin).edge];
    const bool ring = origin_edge.from == origin_edge.to;
    steps.clear();
    visited = {origin};
    reached_from.clear();
    targets.clear();
    // Pushed in list order: the last connection is taken first.
    stack = connection_steps(origin, outgoing_of(by_from_lane, origin));
    while (!stack.empty()) {
      ConnectionStep step = std::move(stack.back());
      stack.pop_back();
      steps.push(step);
      // A ring linked to itself leads back into its own start.
      if (ring && step.to_lane == origin && !reached_from.contains(origin)) {
        reached_from.insert_or_assign(origin, step.from_lane);
        targets.push_back(origin);
        continue;
      }
      if (!visited.insert(step.to_lane).second) continue;
      reached_from.insert_or_assign(step.to_lane, step.from_lane);
      if (network.lane_slots.contains(step.to_lane)) {
        targets.push_back(step.to_lane);
        continue;
      }
      if (through_lane(map, network.folded_roads, step.to_lane)) {
        for (ConnectionStep& next :
             connection_steps(step.to_lane, outgoing_of(by_from_lane, step.to_lane))) {
          stack.push_back(std::move(next));
        }
      }
    }
    for (const core::LaneId& target : targets) {
      ConnectionSources sources =
          connection_sources(map, origin, target, steps, network.folded_roads);
      const std::vector<core::LaneId> chain = via_chain(reached_from, origin, target);
      auto shape = via_shape(network, chain);
      if (!shape) {
        return support::fail(said_at(shape.error(), movement_place(map, origin, target, chain)));
      }
      sources.via_shape = std::move(*shape);
      if (chain.empty() && origin != target) {
        sources.via_shape = turning_back_shape(network, origin, target);
      }
      add_connection(network, origin, target, std::move(sources));
    }
  }
  return {};
}

void clear_dead_end_blocks(SumoNetwork& network) {
  std::set<LaneSlot> leading;
  for (const auto& [key, sources] : network.connections) {
    leading.insert(LaneSlot{key.from_edge, key.from_lane});
  }
  if (leading.empty()) return;
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    auto& lanes = network.edges[e].lanes;
    const auto first = leading.lower_bound(LaneSlot{e, 0});
    if (first == leading.end() || first->edge != e) continue;
    for (std::uint64_t l = 0; l < lanes.size(); ++l) {
      if (leading.contains(LaneSlot{e, l})) continue;
      lanes[l].block_change_left = false;
      lanes[l].block_change_right = false;
    }
  }
}

}  // namespace korvane::sumo
