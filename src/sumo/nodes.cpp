#include "sumo/nodes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>
#include <vector>

#include "core/keywords/road_words.hpp"
#include "core/map/queries.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

core::Point3 end_point(const core::Road& road, core::End end) {
  return end == core::End::Start ? core::Curve::start(road.reference_line)
                                 : core::Curve::end(road.reference_line);
}

std::string joint_node(SumoNetwork& network, const core::Road& road, core::End end,
                       const core::RoadEndpoint& other) {
  const std::string name = sumo_road_name(network.names, road.id);
  const std::string other_name = sumo_road_name(network.names, other.road);
  const std::string_view word = core::end_word(end);
  const std::string_view other_word = core::end_word(other.end);
  const bool this_first = std::pair<std::string_view, std::string_view>(name, word) <=
                          std::pair<std::string_view, std::string_view>(other_name, other_word);
  std::string id = this_first ? support::format("n_{}_{}", name, word)
                              : support::format("n_{}_{}", other_name, other_word);
  const core::Point3 p = end_point(road, end);
  const core::Road* other_road = network.map.roads.get(other.road);
  const core::Point3 at = other_road ? p + (end_point(*other_road, other.end) - p) * 0.5 : p;
  return add_node(network, std::move(id), at, SumoNode::Kind::Plain, false, std::nullopt);
}

// Whether the point lies within the convex hull of `area` in plan: the directions from it to
// the area's points leave no gap wider than half a turn.
bool within_hull(const core::Point3& point, const std::vector<core::Point3>& area) {
  std::vector<double> bearings;
  bearings.reserve(area.size());
  for (const core::Point3& p : area) {
    // A point of the area itself is within it.
    if (core::plan_distance(point, p) <= 1e-9) return true;
    bearings.push_back(std::atan2(p.y - point.y, p.x - point.x));
  }
  if (bearings.empty()) return false;
  std::sort(bearings.begin(), bearings.end());
  double widest = bearings.front() + 2 * std::numbers::pi - bearings.back();
  for (std::size_t k = 1; k < bearings.size(); ++k) {
    widest = std::max(widest, bearings[k] - bearings[k - 1]);
  }
  return widest <= std::numbers::pi + 1e-9;
}

// Where the junction's node stands: the approaches' meeting point where it lies within the area
// the junction covers (its connecting roads' lanes across their width, and the approach ends),
// else the middle of the approach ends. Two roads merging at a shallow angle meet far down one
// of them, where netconvert would draw the junction's outline out to, cutting that road's lanes
// short. A junction without connecting roads (two roads joined where no lane leads from one
// into the other) covers the area between its approach ends alone, whose lines may meet as
// far off.
core::Point3 within_junction(const SumoNetwork& network, const core::JunctionId& junction,
                             const core::Point3& meeting, const std::vector<core::Point3>& ends) {
  const core::Map& map = network.map;
  const core::Junction* record = map.junctions.get(junction);
  if (record == nullptr) return meeting;
  std::vector<core::Point3> area = ends;
  for (const core::RoadId& id : record->connecting_roads) {
    for (const core::Lane* lane : core::road_lanes(map, id)) {
      for (const core::Curve* side : {&lane->left_boundary, &lane->right_boundary}) {
        // A boundary that cannot be sampled fails the connection search, which samples the
        // lanes; here it covers nothing.
        auto line = core::Curve::to_polyline(*side, network.sampling_step);
        if (line) area.insert(area.end(), line->points.begin(), line->points.end());
      }
    }
  }
  if (area.empty() || within_hull(meeting, area)) return meeting;
  const std::vector<core::Point3>& middle_of = ends.empty() ? area : ends;
  core::Point3 sum;
  for (const core::Point3& p : middle_of) sum = sum + p;
  return sum / static_cast<double>(middle_of.size());
}

std::string junction_node(SumoNetwork& network, const core::Road& road, core::End end,
                          const core::JunctionId& junction, const JunctionApproaches* given) {
  std::string id = "j_" + sumo_junction_name(network.names, junction);
  // The node stays as first registered, so its meeting point is worked out once.
  if (network.nodes.contains(id)) return id;
  const JunctionApproaches worked = given ? JunctionApproaches{} : junction_approaches(network.map);
  const JunctionApproaches& approaches = given ? *given : worked;
  std::optional<core::Point3> centre;
  if (const auto found = approaches.centres.find(junction); found != approaches.centres.end()) {
    centre = found->second;
  }
  static const std::vector<core::Point3> kNoEnds;
  const auto ends = approaches.ends.find(junction);
  const core::Point3 at =
      centre ? within_junction(network, junction, *centre,
                               ends == approaches.ends.end() ? kNoEnds : ends->second)
             : end_point(road, end);
  const SumoNode::Kind kind = network.signal_junctions.contains(junction)
                                  ? SumoNode::Kind::TrafficLight
                                  : SumoNode::Kind::Plain;
  return add_node(network, std::move(id), at, kind,
                  network.right_of_way_junctions.contains(junction), junction);
}

}  // namespace

JunctionApproaches junction_approaches(const core::Map& map) {
  JunctionApproaches out{core::junction_centres(map.roads), {}};
  for (const core::Road& road : map.roads) {
    if (road.junction) continue;
    for (const core::End end : {core::End::Start, core::End::End}) {
      const auto& link = end == core::End::Start ? road.link.predecessor : road.link.successor;
      const auto* junction = link ? std::get_if<core::JunctionId>(&*link) : nullptr;
      if (junction != nullptr) out.ends[*junction].push_back(end_point(road, end));
    }
  }
  return out;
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
                          const JunctionApproaches* approaches) {
  const auto& link = end == core::End::Start ? road.link.predecessor : road.link.successor;
  if (!link) {
    return add_node(network,
                    support::format("n_{}_{}", sumo_road_name(network.names, road.id),
                                    core::end_word(end)),
                    end_point(road, end), SumoNode::Kind::DeadEnd, false, std::nullopt);
  }
  if (const auto* other = std::get_if<core::RoadEndpoint>(&*link)) {
    return joint_node(network, road, end, *other);
  }
  return junction_node(network, road, end, std::get<core::JunctionId>(*link), approaches);
}

}  // namespace korvane::sumo
