/*
 * Writes restriction relations for pairs of a junction's roads that have lanes to drive from one
 * to the other but no lane connection joining them. add_turn_restrictions groups the connections
 * by junction, allowed_movements reduces them to road pairs, and queue_junction tests the
 * junction's arms against that set and names each missing turn by its angle. Ids are taken once
 * all junctions are queued. builder.junction_nodes and builder.road_ways must be filled
 * beforehand: a junction without a node, or a road without a way, gets no restriction.
 */
#include "osm/turn_restrictions.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/map/queries.hpp"
#include "osm/geometry_queries.hpp"

namespace korvane::osm {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The relation waits here without its id. The junction is kept beside it for the trace link, as
// the relation itself names only the via node.
struct PendingRestriction {
  core::JunctionId junction;
  lanelet2::OsmRelation relation;
};

// Each junction's connections in map order, gathered in one pass.
std::unordered_map<core::JunctionId, std::vector<const core::LaneConnection*>>
connections_by_junction(const core::Map& map) {
  std::unordered_map<core::JunctionId, std::vector<const core::LaneConnection*>> out;
  for (const core::LaneConnection& connection : map.connections) {
    if (connection.junction) out[*connection.junction].push_back(&connection);
  }
  return out;
}

// The road's heading where it arrives at its end `end` (`arriving`) or leaves from it.
std::optional<core::Point3> heading_at(const core::Road& road, core::End end, bool arriving) {
  const bool at_end = end == core::End::End;
  auto tangent = at_end ? core::Curve::end_tangent(road.reference_line)
                        : core::Curve::start_tangent(road.reference_line);
  if (!tangent) return std::nullopt;
  // Arriving at the start, or leaving from the end, runs against the line.
  return arriving == at_end ? *tangent : -*tangent;
}

// Whether traffic drives along the road towards its end `end` (`towards`) or away from it: a
// driving lane of the lane section at that end runs that way. A one-way road that only leaves
// a junction cannot be the "from" of a restriction there, nor one that only arrives its "to".
bool drives(const core::Map& map, const core::Road& road, core::End end, bool towards) {
  if (road.sections.empty()) return false;
  const bool at_end = end == core::End::End;
  const std::uint64_t section = at_end ? road.sections.size() - 1 : 0;
  // Forward lanes run towards the road's end and away from its start; the other two cases need
  // Backward. Where a road's start meets the junction, arriving there takes a Backward lane.
  const core::Direction wanted =
      towards == at_end ? core::Direction::Forward : core::Direction::Backward;
  for (const core::Lane* lane : core::section_lanes(map, road.id, section)) {
    if (lane->lane_type == core::LaneType::Driving && lane->direction == wanted) return true;
  }
  return false;
}

// The road's way that touches the junction at its end `end`.
OsmId way_at(const std::vector<OsmId>& ways, core::End end) {
  // The ways lie in the order of the road's pieces, and the list is not empty, since add_road
  // stores none for a road that got no way.
  return end == core::End::Start ? ways.front() : ways.back();
}

void queue_junction(const OsmBuilder& builder, const core::Junction& junction, OsmId via,
                    const Movements& allowed, std::vector<PendingRestriction>& pending) {
  const core::Map& map = builder.map;
  struct Arm {
    const core::Road* road;
    const std::vector<OsmId>* ways;
    core::End end;
  };
  std::vector<std::optional<Arm>> arms;
  for (const core::RoadId& id : junction.incoming_roads) {
    const auto ways = builder.road_ways.find(id);
    if (ways == builder.road_ways.end()) continue;
    const core::Road* road = map.roads.get(id);
    const std::optional<core::End> end =
        road != nullptr ? road_end_at_junction(*road, junction.id) : std::nullopt;
    arms.push_back(end ? std::optional<Arm>(Arm{road, &ways->second, *end}) : std::nullopt);
  }
  for (const std::optional<Arm>& from : arms) {
    for (const std::optional<Arm>& to : arms) {
      // Both orders of a pair are visited, so A to B and B to A are judged apart; a turn back into
      // the same road is left out.
      if (!from || !to || from->road->id == to->road->id) continue;
      if (allowed.contains({from->road->id, to->road->id})) continue;
      if (!drives(map, *from->road, from->end, true) || !drives(map, *to->road, to->end, false)) {
        continue;
      }
      const auto arrival = heading_at(*from->road, from->end, true);
      const auto departure = heading_at(*to->road, to->end, false);
      if (!arrival || !departure) continue;
      double turn = (std::atan2(departure->y, departure->x) - std::atan2(arrival->y, arrival->x)) *
                    kDegreesPerRadian;
      // Each heading lies in -180 to 180, so one correction is enough to bring the difference
      // above -180 and up to 180: arriving at 170 and leaving at -170 gives -340, which becomes
      // 20, a slight left.
      if (turn > 180) {
        turn -= 360;
      } else if (turn <= -180) {
        turn += 360;
      }
      const std::optional<std::string_view> word = restriction_word(turn);
      if (!word) continue;
      lanelet2::OsmRelation relation;
      relation.members = {
          {lanelet2::OsmMemberType::Way, way_at(*from->ways, from->end), "from"},
          {lanelet2::OsmMemberType::Node, via, "via"},
          {lanelet2::OsmMemberType::Way, way_at(*to->ways, to->end), "to"},
      };
      relation.tags = {{"restriction", std::string(*word)}, {"type", "restriction"}};
      pending.push_back({junction.id, std::move(relation)});
    }
  }
}

}  // namespace

// A connecting road inside the junction joins each road entering it to each it leads to: A to C,
// then C to B and C to D, allow A-B and A-D. Lanes are not matched between the two halves, and a
// connection between two inside roads adds nothing.
Movements allowed_movements(const core::Map& map,
                            std::span<const core::LaneConnection* const> connections) {
  Movements allowed;
  // By connecting road: the roads entering it and those it leads to, as met.
  std::unordered_map<core::RoadId, std::vector<core::RoadId>> entering;
  std::unordered_map<core::RoadId, std::vector<core::RoadId>> leaving;
  std::vector<core::RoadId> connecting;  // in the order first met
  for (const core::LaneConnection* connection : connections) {
    const core::Lane* from_lane = map.lanes.get(connection->from.lane);
    const core::Lane* to_lane = map.lanes.get(connection->to.lane);
    if (from_lane == nullptr || to_lane == nullptr) continue;
    const core::Road* from = map.roads.get(from_lane->road);
    const core::Road* to = map.roads.get(to_lane->road);
    if (from == nullptr || to == nullptr) continue;
    const bool from_inside = from->junction.has_value();
    const bool to_inside = to->junction.has_value();
    if (!from_inside && to_inside) {
      auto [it, added] = entering.try_emplace(to->id);
      if (added && !leaving.contains(to->id)) connecting.push_back(to->id);
      it->second.push_back(from->id);
    } else if (from_inside && !to_inside) {
      auto [it, added] = leaving.try_emplace(from->id);
      if (added && !entering.contains(from->id)) connecting.push_back(from->id);
      it->second.push_back(to->id);
    } else if (!from_inside && !to_inside && from->id != to->id) {
      allowed.emplace(from->id, to->id);
    }
  }
  for (const core::RoadId& road : connecting) {
    const auto in = entering.find(road);
    const auto out = leaving.find(road);
    // A connecting road that is only entered, or only left, completes no movement.
    if (in == entering.end() || out == leaving.end()) continue;
    for (const core::RoadId& a : in->second) {
      for (const core::RoadId& b : out->second) allowed.emplace(a, b);
    }
  }
  return allowed;
}

// Positive angles turn left, as headings are measured counterclockwise. Exactly 45 still counts as
// straight on; from 135 on either side there is no word, so turns that sharp yield no restriction.
std::optional<std::string_view> restriction_word(double d) {
  if (d >= -45 && d <= 45) return "no_straight_on";
  if (d > 45 && d < 135) return "no_left_turn";
  if (d > -135 && d < -45) return "no_right_turn";
  return std::nullopt;
}

void add_turn_restrictions(OsmBuilder& builder) {
  const auto by_junction = connections_by_junction(builder.map);
  std::vector<PendingRestriction> pending;
  for (const core::Junction& junction : builder.map.junctions) {
    const auto via = builder.junction_nodes.find(junction.id);
    if (via == builder.junction_nodes.end()) continue;
    const auto connections = by_junction.find(junction.id);
    // Without connections nothing is allowed, so each drivable pair of different roads whose angle
    // has a word is restricted.
    const Movements allowed =
        connections == by_junction.end()
            ? Movements{}
            : allowed_movements(builder.map, connections->second);
    queue_junction(builder, junction, via->second, allowed, pending);
  }
  for (PendingRestriction& restriction : pending) {
    // The id must be set before the trace link uses it, and the insert comes last because it moves
    // the relation away.
    restriction.relation.id = builder.take_id();
    builder.trace.link(restriction.junction, OsmBuilder::relation_ref(restriction.relation.id),
                       trace::LinkRel::Part, "restriction");
    builder.document.insert(std::move(restriction.relation));
  }
}

}  // namespace korvane::osm
