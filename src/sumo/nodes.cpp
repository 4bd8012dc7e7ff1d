#include "sumo/nodes.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/keywords/road_words.hpp"
#include "core/map/queries.hpp"
#include "sumo/node_mouths.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

// The node of a road end that shares it with no other: "n_{road}_{start|end}" where its lanes
// end on the reference line, a dead end until a connection joins another node into it.
std::string own_end_node(SumoNetwork& network, const core::Road& road, core::End end) {
  return add_node(network,
                  support::format("n_{}_{}", sumo_road_name(network.names, road.id),
                                  core::end_word(end)),
                  lanes_end_point(network.map, road, end), SumoNode::Kind::DeadEnd, false,
                  std::nullopt);
}

// Whether a movement of the map leads from a lane of one road end into a lane of the other.
bool joined_by_movement(const core::Map& map, const core::RoadEndpoint& a,
                        const core::RoadEndpoint& b) {
  const auto at = [&map](const core::LaneEndpoint& lane, const core::RoadEndpoint& end) {
    const core::Lane* found = map.lanes.get(lane.lane);
    return found != nullptr && found->road == end.road && lane.end == end.end;
  };
  return std::any_of(map.connections.begin(), map.connections.end(),
                     [&](const core::LaneConnection& c) {
                       return (at(c.from, a) && at(c.to, b)) || (at(c.from, b) && at(c.to, a));
                     });
}

std::string joint_node(SumoNetwork& network, const core::Road& road, core::End end,
                       const core::RoadEndpoint& other) {
  // Ends the link joins that lie apart (a file's link read as it stands) share no node, unless
  // a movement joins their lanes all the same: one node would draw the roads between them to
  // one place.
  if (!road_ends_meet(network.map, {road.id, end}, other) &&
      !joined_by_movement(network.map, {road.id, end}, other)) {
    return own_end_node(network, road, end);
  }
  const std::string name = sumo_road_name(network.names, road.id);
  const std::string other_name = sumo_road_name(network.names, other.road);
  const std::string_view word = core::end_word(end);
  const std::string_view other_word = core::end_word(other.end);
  const bool this_first = std::pair<std::string_view, std::string_view>(name, word) <=
                          std::pair<std::string_view, std::string_view>(other_name, other_word);
  std::string id = this_first ? support::format("n_{}_{}", name, word)
                              : support::format("n_{}_{}", other_name, other_word);
  const core::Point3 p = core::road_end_point(road, end);
  // The ends meet, or a movement joins them: the other road is on the map.
  const core::Road& other_road = *network.map.roads.get(other.road);
  const core::Point3 at = p + (core::road_end_point(other_road, other.end) - p) * 0.5;
  return add_node(network, std::move(id), at, SumoNode::Kind::Plain, false, std::nullopt);
}

std::string junction_node(SumoNetwork& network, const core::Road& road, core::End end,
                          const core::JunctionId& junction, const JunctionParts* given) {
  const JunctionParts worked =
      given ? JunctionParts{} : junction_parts(network.map, network.names, network.sampling_step);
  const JunctionParts& parts = given ? *given : worked;
  const JunctionPlace* place = parts.at(road.id, end);
  if (place != nullptr && !place->junction) {
    return add_node(network, place->node, place->position, SumoNode::Kind::DeadEnd, false,
                    std::nullopt);
  }
  const SumoNode::Kind kind = network.signal_junctions.contains(junction)
                                  ? SumoNode::Kind::TrafficLight
                                  : SumoNode::Kind::Plain;
  // A road inside a junction has no place of its own: the junction's node, at its end.
  return add_node(network, place ? place->node : "j_" + sumo_junction_name(network.names, junction),
                  place ? place->position : core::road_end_point(road, end), kind,
                  network.right_of_way_junctions.contains(junction), junction);
}

}  // namespace

bool road_ends_meet(const core::Map& map, const core::RoadEndpoint& a,
                    const core::RoadEndpoint& b) {
  const core::Road* first = map.roads.get(a.road);
  const core::Road* second = map.roads.get(b.road);
  if (first == nullptr || second == nullptr) return false;
  // Where the lanes of the road's section at that end end.
  const auto lane_ends = [&map](const core::Road& road, core::End end) {
    const std::uint64_t k =
        end == core::End::Start || road.sections.empty() ? 0 : road.sections.size() - 1;
    std::vector<core::Point3> out;
    for (const core::Lane* lane : core::section_lanes(map, road.id, k)) {
      out.push_back(end == core::End::Start ? core::Curve::start(lane->centerline)
                                            : core::Curve::end(lane->centerline));
    }
    return out;
  };
  const std::vector<core::Point3> ours = lane_ends(*first, a.end);
  const std::vector<core::Point3> theirs = lane_ends(*second, b.end);
  if (ours.empty() || theirs.empty()) {
    return core::distance(core::road_end_point(*first, a.end),
                          core::road_end_point(*second, b.end)) <= kLaneEndsMeet;
  }
  for (const core::Point3& at : ours) {
    for (const core::Point3& there : theirs) {
      if (core::distance(at, there) <= kLaneEndsMeet) return true;
    }
  }
  return false;
}

std::string add_node(SumoNetwork& network, std::string id, const core::Point3& position,
                     SumoNode::Kind kind, bool edge_priority,
                     std::optional<core::JunctionId> junction) {
  if (!network.nodes.contains(id)) {
    network.nodes.emplace(id, SumoNode{std::move(junction), position, kind, edge_priority});
  }
  return id;
}

support::Result<std::string, SumoError> section_node(SumoNetwork& network, const core::Road& road,
                                                     std::uint64_t k) {
  KORVANE_ASSERT(k < road.sections.size(), "a section node names a section of the road");
  KORVANE_TRY_ASSIGN(const core::CurveSample sample,
                     core::Curve::sample_at(road.reference_line, road.sections[k].station,
                                            network.sampling_step));
  return add_node(network,
                  support::format("n_{}_s{}", sumo_road_name(network.names, road.id), k),
                  sample.point, SumoNode::Kind::Plain, false, std::nullopt);
}

std::string road_end_node(SumoNetwork& network, const core::Road& road, core::End end,
                          const JunctionParts* parts) {
  const auto& link = end == core::End::Start ? road.link.predecessor : road.link.successor;
  if (!link) return own_end_node(network, road, end);
  if (const auto* other = std::get_if<core::RoadEndpoint>(&*link)) {
    return joint_node(network, road, end, *other);
  }
  return junction_node(network, road, end, std::get<core::JunctionId>(*link), parts);
}

}  // namespace korvane::sumo
