/*
 * Turns the map's drawn stop lines into at most one stop offset per lane, measured back from the
 * lane's end. place_stop_offsets collects the lanes a line concerns, from the object and from the
 * rules, finds where the line crosses them, and hands each crossing to judge, which files a
 * candidate or a note saying why not. choose_offsets comes last, since the nearest line on a lane
 * is known only once all lines have been judged. The network's edges, nodes, connections, lane
 * slots and cut lane ends are read here, so they must be filled in beforehand.
 */
#include "sumo/stop_offsets.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <set>
#include <unordered_set>
#include <variant>
#include <vector>

#include "core/map/queries.hpp"
#include "sumo/crossed_edge_ends.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/node_passes.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/winding_cuts.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

// Stands for "no junction that way", so a junction found at a finite distance compares as nearer.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Metres in height: a stretch of lane this far above or below a stop line where they cross in
// plan passes over or under it (a ramp that winds round, another turn of it), and is not the
// stretch the line is drawn across.
constexpr double kOtherLevel = 1.0;

using StopLineLanes = std::unordered_map<core::ObjectId, std::set<core::LaneId>>;
using Candidates = std::map<LaneSlot, std::vector<std::pair<double, core::ObjectId>>>;

// Indexing creates the entry even without a lane, so a line noted as a whole is still listed under
// its reason, with an empty set. A lane noted twice for one reason counts once.
void note(SumoNetwork& network, StopLineReason reason, const core::ObjectId& stop_line,
          const core::LaneId* lane = nullptr) {
  std::set<core::LaneId>& lanes = network.stop_line_notes[reason][stop_line];
  if (lane) lanes.insert(*lane);
}

// Step 1: the lanes rules give each stop line.
StopLineLanes rule_lanes_by_stop_line(const core::Map& map) {
  // Lanes add up over the rules: a line named by a light and by a right-of-way rule gets the lanes
  // of both.
  StopLineLanes out;
  for (const core::Rule& rule : map.rules) {
    if (const auto* light = std::get_if<core::TrafficLightRule>(&rule)) {
      if (light->stop_lines.empty()) continue;
      for (core::LaneGroup& group :
           core::group_lanes_by_object(map, light->stop_lines, light->lanes)) {
        // Lanes grouped under no stop line have no key to be filed under.
        if (!group.object) continue;
        out[*group.object].insert(group.lanes.begin(), group.lanes.end());
      }
    } else if (const auto* way = std::get_if<core::RightOfWayRule>(&rule)) {
      if (!way->stop_line) continue;
      out[*way->stop_line].insert(way->yielding.begin(), way->yielding.end());
    }
  }
  return out;
}

// An id the network has no node for counts as no junction.
bool is_junction_node(const SumoNetwork& network, const std::string& id) {
  const auto found = network.nodes.find(id);
  return found != network.nodes.end() && found->second.junction.has_value();
}

// Whether the crossing of a stop line drawn across lanes both ways belongs to its lane:
// the lane runs towards the nearer junction.
support::Result<bool, SumoError> belongs(const SumoNetwork& network, JunctionDistances& distances,
                                         const StopLineCrossing& crossing,
                                         const std::set<core::LaneId>& assigned) {
  // Compares the distance to the junction behind the lane with the one ahead of it, both measured
  // from the crossing along the road's reference line. On a 100 m road between two junctions, a
  // line at station 90 is 90 m from the start and 10 m from the end: it belongs to the forward
  // lanes (behind 90, ahead 10) and not to the backward ones (behind 10, ahead 90).
  const core::Map& map = network.map;
  const core::Lane* lane = map.lanes.get(crossing.lane);
  const core::Road* road = lane ? map.roads.get(lane->road) : nullptr;
  if (!road) return true;
  auto sampled = core::Curve::to_polyline(road->reference_line, network.sampling_step);
  if (!sampled) {
    return support::fail(said_at(
        sampled.error(), support::format("{}'s reference line, where the stop line crosses {}",
                                         road->id, lane_place(map, crossing.lane))));
  }
  const core::Polyline3 line = std::move(*sampled);
  // Both distances run along the plan line, so station and length must come from the same sampled
  // polyline for the remainder (length - s) to hold.
  const double s = plan_station(line, crossing.point);
  const double length = plan_length(line);
  const double d_start = s + distances.of(*road, core::End::Start);
  const double d_end = (length - s) + distances.of(*road, core::End::End);
  const bool forward = lane->direction == core::Direction::Forward;
  const double behind = forward ? d_start : d_end;
  const double ahead = forward ? d_end : d_start;
  // Equality is tested by itself because two infinite distances differ by NaN, which the tolerance
  // test would let through as "not near". In a tie geometry cannot decide, so the lanes the rules
  // give the line do.
  if (d_start == d_end || std::abs(ahead - behind) <= 1e-6) return assigned.contains(crossing.lane);
  return behind > ahead;
}

// Following the only connection on from each lane: whether a junction node is reached.
bool unique_way_to_junction(const SumoNetwork& network, LaneSlot at) {
  // The bound on moves ends the walk on a ring of edges that never meets a junction node: after as
  // many moves as there are edges, nothing new can turn up.
  for (std::size_t moves = 0; moves < network.edges.size(); ++moves) {
    // Zeros for the target make this key sort no later than the lane's own connections, so the
    // search lands on the first of them, or on another lane's if it has none.
    const auto first = network.connections.lower_bound(ConnectionKey{at.edge, at.lane, 0, 0});
    if (first == network.connections.end() || first->first.from_edge != at.edge ||
        first->first.from_lane != at.lane) {
      return false;
    }
    // Connections of one lane lie side by side in the map, so looking at the next entry is enough
    // to spot a fork, where the way on is no longer the only one.
    const auto second = std::next(first);
    if (second != network.connections.end() && second->first.from_edge == at.edge &&
        second->first.from_lane == at.lane) {
      return false;
    }
    at = LaneSlot{first->first.to_edge, first->first.to_lane};
    if (is_junction_node(network, network.edges[at.edge].to)) return true;
  }
  return false;
}

// Step 3 for one crossing: a candidate offset, or a note.
support::Result<void, SumoError> judge(SumoNetwork& network, JunctionDistances& distances,
                                       const NodeOutlines& outlines,
                                       const core::ObjectId& stop_line, bool mixed,
                                       const StopLineCrossing& crossing,
                                       const std::set<core::LaneId>& assigned,
                                       Candidates& candidates) {
  // Only a line that crosses lanes running both ways needs the question of ownership; otherwise
  // the crossing is taken as the lane's own, and no distances are worked out.
  if (mixed) {
    KORVANE_TRY_ASSIGN(const bool own, belongs(network, distances, crossing, assigned));
    if (!own) {
      note(network, StopLineReason::AtLaneStart, stop_line, &crossing.lane);
      return {};
    }
  }
  // Offsets turn negative only where a crosswalk cut the lane short and the line lies on the cut
  // stretch. One at -0.05 still passes and is raised to 0 when filed below.
  if (crossing.offset < -0.1) {
    note(network, StopLineReason::OnCrossing, stop_line, &crossing.lane);
    return {};
  }
  const SumoEdge& edge = network.edges[crossing.edge];
  if (is_junction_node(network, edge.to)) {
    // The shorter of the lane's and the edge's lengths counts, less 0.1 m. With a lane of 30 m on
    // an edge of 28 m the limit is 27.9 m, so an offset of 27.95 m is already refused.
    const double limit =
        std::min(length_3d(edge.lanes[crossing.lane_index].shape), length_3d(edge.shape)) - 0.1;
    if (crossing.offset >= limit) {
      note(network, StopLineReason::BeyondEdgeLength, stop_line, &crossing.lane);
    } else if (crossing.offset >= last_part_length(edge, crossing.lane_index,
                                                     edge_ends(outlines, edge)) - 0.1) {
      // The whole edge was tested first, so this reason goes only to a line that fits the edge but
      // not its last piece. More than one part means cuts for winding; else the piece was
      // shortened by a cut between passes.
      note(network,
           edge_parts(edge) > 1 ? StopLineReason::BeyondLastHalfTurn
                                : StopLineReason::BeyondLastPass,
           stop_line, &crossing.lane);
    } else {
      // Several lines may file a candidate for the same lane; choose_offsets settles between them.
      candidates[LaneSlot{crossing.edge, crossing.lane_index}].emplace_back(
          std::max(crossing.offset, 0.0), stop_line);
    }
    return {};
  }
  // Both outcomes are notes, as an edge that ends at no junction gets no offset. A line within 0.1
  // m of the edge's end is noted as having no junction ahead even where a single way leads on to
  // one.
  const bool short_of_junction =
      crossing.offset > 0.1 &&
      unique_way_to_junction(network, LaneSlot{crossing.edge, crossing.lane_index});
  note(network,
       short_of_junction ? StopLineReason::ShortOfJunction : StopLineReason::NoJunctionAhead,
       stop_line, &crossing.lane);
  return {};
}

// Step 4: one offset per lane, the nearest stop line winning.
void choose_offsets(SumoNetwork& network, Candidates& candidates) {
  for (auto& [slot, entries] : candidates) {
    // A strong order on the offsets, then the line's id, makes the winner independent of the order
    // the map lists its objects in: of two lines both at 4.0 m, the smaller id wins.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      const std::strong_ordering order = std::strong_order(a.first, b.first);
      return order != 0 ? order < 0 : a.second < b.second;
    });
    // A slot exists only because a candidate was put in it, so the list has a first entry.
    const auto& [offset, winner] = entries.front();
    const core::LaneId& lane = network.edges[slot.edge].lanes[slot.lane].lane;
    for (const auto& [other_offset, other] : entries) {
      // Comparing ids keeps a line with two entries for one slot from being noted as beaten by
      // itself.
      if (other != winner) note(network, StopLineReason::NearerStopLine, other, &lane);
    }
    // A winner at 0.1 m or less counts as written but gets no offset entry, the lane's own end
    // being that close to it.
    network.stop_lines_written.insert(winner);
    if (offset > 0.1) network.stop_offsets.insert_or_assign(slot, StopOffset{winner, offset});
  }
}

}  // namespace

// Without a default case, a compiler that checks switches over enums can point out a reason added
// without a text. A value outside the enum gives an empty text.
std::string_view stop_line_reason_text(StopLineReason reason) {
  switch (reason) {
    case StopLineReason::NotALine:
      return "it is not drawn as a line across the road";
    case StopLineReason::NoSumoLane:
      return "no SUMO lane is written there — a junction's connector, or a lane of a type SUMO "
             "has no place for";
    case StopLineReason::NoJunctionAhead:
      return "the edge does not end at a junction, where a stop offset stops nothing";
    case StopLineReason::ShortOfJunction:
      return "it is further back from the junction than the last edge before the junction is "
             "long, and the edge it is on ends short of the junction, where a stop offset stops "
             "nothing";
    case StopLineReason::AtLaneStart:
      return "it is at the lane's start: drawn across lanes running both ways, it is nearer the "
             "junction the lane leaves than the first junction the lane runs into (or no nearer "
             "either), and belongs to the lanes running the other way";
    case StopLineReason::MissesCentreline:
      return "it does not cross the lane's centreline";
    case StopLineReason::BeyondEdgeLength:
      return "it is further back from the junction than the edge is long, which netconvert "
             "refuses as an offset";
    case StopLineReason::NearerStopLine:
      return "a stop line nearer the junction holds the lane's one stop offset";
    case StopLineReason::BeyondLastHalfTurn:
      return "it is further back from the junction than the last piece of the edge reaches: "
             "the edge winds round onto itself and is cut into pieces of half a turn at most, "
             "as netconvert needs, and only the last holds a stop offset";
    case StopLineReason::BeyondLastPass:
      return "it is further back from the junction than the last piece of the edge reaches: "
             "the edge passes over or close beside a node it starts or ends at and is cut "
             "between the two, as netconvert needs, and only the last piece holds a stop offset";
    case StopLineReason::OnCrossing:
      return "it lies on the crosswalk, which is written as a crossing inside the junction, so "
             "the lane ends where the crosswalk begins and a vehicle stops there, short of it";
  }
  return {};
}

// Follows the links from road to road until one leads to a junction, and keeps the answer per road
// and end, including the infinite one for a chain that stops, names a road the map lacks or comes
// round on itself.
double JunctionDistances::of(const core::Road& road, core::End end) {
  const auto key = std::make_pair(road.id, end);
  if (const auto found = distances_.find(key); found != distances_.end()) return found->second;

  const auto distance = [&]() -> double {
    const auto* link = &(end == core::End::Start ? road.link.predecessor : road.link.successor);
    if (!*link) return kInfinity;
    // A road that links straight to a junction has nothing in between; the part on the road itself
    // is for the caller to add, as belongs does.
    if (std::holds_alternative<core::JunctionId>(**link)) return 0;
    // The starting road counts as visited, so a ring of roads leading back to it ends the walk.
    std::unordered_set<core::RoadId> visited{road.id};
    double total = 0;
    for (;;) {
      // std::get throws for a link to a junction; the test before the loop and the one at its end
      // keep such a link from getting here.
      const core::RoadEndpoint& at = std::get<core::RoadEndpoint>(**link);
      const core::Road* next = map_.roads.get(at.road);
      if (!next) return kInfinity;
      // A road that is itself part of a junction ends the walk at its near end, so its length is
      // left out.
      if (next->junction) return total;
      if (!visited.insert(next->id).second) return kInfinity;
      // Lengths are shared between walks, so a road that lies on several chains is measured once.
      auto [length, added] = lengths_.try_emplace(next->id, 0.0);
      if (added) length->second = core::Curve::length(next->reference_line);
      // The chain leaves the road at the end opposite the one it came in by.
      link = &(at.end == core::End::End ? next->link.predecessor : next->link.successor);
      if (!*link) return kInfinity;
      // Added only once the road is known to lead on. For a successor of 40 m whose far end links
      // to a junction, the answer is 40.
      total += length->second;
      if (std::holds_alternative<core::JunctionId>(**link)) return total;
    }
  }();
  distances_.emplace(key, distance);
  return distance;
}

// Starts with an empty cache at each call; for many roads of one map, a JunctionDistances kept
// between the questions saves repeated walks.
double junction_distance(const core::Map& map, const core::Road& road, core::End end) {
  return JunctionDistances(map).of(road, end);
}

// Tries each lane segment against each piece of the stop line in plan and keeps the crossing
// nearest the lane's end. The lane and edge fields of the result are left blank for the caller to
// fill in.
std::optional<StopLineCrossing> cross_lane(const core::Polyline3& stop_line,
                                           const core::Polyline3& lane_shape) {
  const auto& s = lane_shape.points;
  const auto& p = stop_line.points;
  if (s.size() < 2 || p.size() < 2) return std::nullopt;
  std::optional<StopLineCrossing> best;
  // Holds the 3D length from the start of the current segment to the lane's end; it must shrink
  // after each segment, skipped crossings or not.
  double remaining = length_3d(lane_shape);
  for (std::size_t i = 1; i < s.size(); ++i) {
    const core::Point3& a = s[i - 1];
    const core::Point3 d = s[i] - a;
    const double segment = core::norm(d);
    for (std::size_t j = 1; j < p.size(); ++j) {
      const core::Point3& c = p[j - 1];
      const core::Point3 q = p[j] - c;
      // The cross product of the two directions: near zero they are parallel, or one has no length
      // in plan, and the divisions below would have no meaning.
      const double den = d.x * q.y - d.y * q.x;
      if (std::abs(den) < 1e-12) continue;
      // Here t is the share of the way along the lane segment and u, below, along the stop line's
      // piece. The slack of 1e-6 keeps a crossing right at a joint from falling between two
      // segments, and the negated test also drops NaN.
      const double t = ((c.x - a.x) * q.y - (c.y - a.y) * q.x) / den;
      if (!(t >= -1e-6 && t <= 1.000001)) continue;
      const double u = ((c.x - a.x) * d.y - (c.y - a.y) * d.x) / den;
      if (!(u >= -1e-6 && u <= 1.000001)) continue;
      const double clamped = std::clamp(t, 0.0, 1.0);
      const double lane_z = a.z + d.z * clamped;
      if (std::abs(lane_z - (c.z + q.z * std::clamp(u, 0.0, 1.0))) > kOtherLevel) continue;
      // On a lane with segments of 30 m and 20 m, a crossing halfway along the second has 20 m
      // remaining and gives 20 - 20 * 0.5 = 10 m.
      const double offset = std::max(0.0, remaining - segment * clamped);
      if (!best || offset < best->offset) {
        // The sign of the cross product tells which way the lane runs under the line: for a line
        // drawn along +y, a lane along +x gives a positive value and one along -x a negative one.
        best = StopLineCrossing{{}, 0, 0, offset, a + d * clamped, den > 0};
      }
    }
    remaining -= segment;
  }
  return best;
}

// On failure the notes made so far stay in the network, but no offset has been written, as that
// happens after the last line.
support::Result<void, SumoError> place_stop_offsets(SumoNetwork& network) {
  const core::Map& map = network.map;
  const StopLineLanes rule_lanes = rule_lanes_by_stop_line(map);
  const std::set<core::LaneId> no_lanes;
  JunctionDistances distances(map);
  const NodeOutlines outlines = node_outlines(network);
  Candidates candidates;

  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::StopLineObject>(object.kind)) continue;
    const auto* line = std::get_if<core::LineGeometry>(&object.geometry);
    if (!line) {
      note(network, StopLineReason::NotALine, object.id);
      continue;
    }
    auto sampled = core::Curve::to_polyline(line->line, network.sampling_step);
    if (!sampled) {
      std::string across;
      for (const core::LaneId& lane : object.lanes) {
        across += (across.empty() ? " across " : ", ") + lane_place(map, lane);
      }
      return support::fail(
          said_at(sampled.error(), support::format("the stop line {}{}", object.id, across)));
    }
    const core::Polyline3 drawn = std::move(*sampled);
    const auto assigned_entry = rule_lanes.find(object.id);
    const std::set<core::LaneId>& assigned =
        assigned_entry == rule_lanes.end() ? no_lanes : assigned_entry->second;
    const std::set<core::LaneId> own(object.lanes.begin(), object.lanes.end());
    std::set<core::LaneId> all = own;
    // Lanes named only by rules are tried as well, but if they have no slot or are missed by the
    // line, that passes without a note; only lanes the object lists are reported.
    all.insert(assigned.begin(), assigned.end());

    std::vector<StopLineCrossing> crossings;
    for (const core::LaneId& lane : all) {
      const bool listed = own.contains(lane);
      const auto slot = network.lane_slots.find(lane);
      if (slot == network.lane_slots.end()) {
        if (listed) note(network, StopLineReason::NoSumoLane, object.id, &lane);
        continue;
      }
      const SumoLane& written = network.edges[slot->second.edge].lanes[slot->second.lane];
      const auto cut_end = network.cut_lane_ends.find(slot->second);
      std::optional<StopLineCrossing> crossing =
          cross_lane(drawn, with_cut_stretches(network, slot->second, written.shape));
      if (!crossing) {
        if (listed) note(network, StopLineReason::MissesCentreline, object.id, &lane);
        continue;
      }
      // Measured from the lane's end: a stop line on the stretch a crossing took from the end
      // lies beyond it.
      if (cut_end != network.cut_lane_ends.end()) crossing->offset -= length_3d(cut_end->second);
      crossing->lane = lane;
      crossing->edge = slot->second.edge;
      crossing->lane_index = slot->second.lane;
      crossings.push_back(std::move(*crossing));
    }

    // Needs all the line's crossings, hence a loop of its own for judging. With no crossings the
    // predicate is not run, so front() is not called on an empty list.
    const bool mixed = std::any_of(crossings.begin(), crossings.end(), [&](const auto& c) {
      return c.side != crossings.front().side;
    });
    for (const StopLineCrossing& crossing : crossings) {
      KORVANE_TRY(judge(network, distances, outlines, object.id, mixed, crossing, assigned, candidates));
    }
  }
  choose_offsets(network, candidates);
  return {};
}

}  // namespace korvane::sumo
