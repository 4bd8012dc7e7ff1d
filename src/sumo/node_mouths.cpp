#include "sumo/node_mouths.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "core/map/junction.hpp"
#include "core/map/queries.hpp"
#include "support/fault.hpp"

namespace korvane::sumo {

namespace {

// Where the edge's road ends at the edge's end (`at_end`) or start: the end of its reference
// line that the edge's traffic leaves by or enters from there; `node`, where the edge ends
// between two of the road's lane sections instead (a section's node lies on the line). A road
// whose first lane section starts past its line's start (a file's road with no lanes along its
// first metres) has its lanes start there: the line's point at that station.
core::Point3 road_end(const core::Map& map, const SumoEdge& edge, bool at_end,
                      const core::Point3& node) {
  const core::Road* road = map.roads.get(edge.road);
  KORVANE_ASSERT(road != nullptr, "an edge is made for a road of the map");
  const bool end = (edge.direction == core::Direction::Forward) == at_end;
  const std::size_t sections = road->sections.size();
  if (sections > 1 && edge.section != (end ? sections - 1 : 0)) return node;
  return lanes_end_point(map, *road, end ? core::End::End : core::End::Start);
}

}  // namespace

core::Point3 lanes_end_point(const core::Map& map, const core::Road& road, core::End end) {
  if (end == core::End::Start && core::starts_without_lanes(road)) {
    const auto sample = core::Curve::sample_at(road.reference_line, road.sections.front().station,
                                               map.metadata.sampling.max_segment_length);
    if (sample) return sample->point;
  }
  return core::road_end_point(road, end);
}

core::Point3 plan_unit(const core::Point3& v) {
  const double length = std::hypot(v.x, v.y);
  return length > core::kDirectionEpsilon ? core::Point3{v.x / length, v.y / length, 0}
                                          : core::Point3{};
}

core::Point3 left_of(const core::Point3& v) { return {-v.y, v.x, 0}; }

core::PlanPoint plan(const core::Point3& p) { return {p.x, p.y}; }

double bearing(const core::Point3& from, const core::Point3& to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

std::optional<Mouth> lanes_mouth(std::span<const MouthLane> lanes, bool at_end) {
  std::vector<const MouthLane*> drawn;
  core::Point3 into;
  for (const MouthLane& lane : lanes) {
    const auto& points = lane.line->points;
    if (points.size() < 2) continue;
    const core::Point3& end = at_end ? points.back() : points.front();
    const core::Point3& before = at_end ? points[points.size() - 2] : points[1];
    into = into + plan_unit(end - before);
    drawn.push_back(&lane);
  }
  const core::Point3 t = plan_unit(into);
  if (drawn.empty() || (t.x == 0 && t.y == 0)) return std::nullopt;
  const auto end_of = [at_end](const MouthLane& lane) {
    return at_end ? lane.line->points.back() : lane.line->points.front();
  };
  const core::Point3 a = end_of(*drawn.front()), b = end_of(*drawn.back());
  // Across the mouth, from the first lane towards the last; square to the lanes where they
  // end at one point.
  core::Point3 across = plan_unit(b - a);
  if (core::plan_distance(a, b) <= 1e-6 || (across.x == 0 && across.y == 0)) {
    across = left_of(t);
  }
  core::Point3 inward = left_of(across);
  if (core::plan_dot(inward, t) < 0) inward = -inward;
  const core::Point3 back = inward * -kMouthInset;
  core::Point3 first = a - across * (drawn.front()->width / 2) + back;
  core::Point3 second = b + across * (drawn.back()->width / 2) + back;
  first.z = a.z;
  second.z = b.z;
  if (core::plan_cross(second - first, inward) < 0) std::swap(first, second);
  return Mouth{first, second};
}

std::optional<Mouth> mouth_of(const core::Map& map, const SumoEdge& edge, bool at_end,
                              const core::Point3& node) {
  const core::Point3 road = road_end(map, edge, at_end, node);
  std::vector<MouthLane> lanes;
  lanes.reserve(edge.lanes.size());
  for (const SumoLane& lane : edge.lanes) {
    const auto& points = lane.shape.points;
    if (points.size() < 2) continue;
    if (core::plan_distance(at_end ? points.back() : points.front(), road) > kFarthestEnd) {
      return std::nullopt;
    }
    lanes.push_back(MouthLane{&lane.shape, lane.width});
  }
  return lanes_mouth(lanes, at_end);
}

std::unordered_map<std::string, NodeMouths> mouths_by_node(const SumoNetwork& network,
                                                           bool junctions) {
  std::unordered_map<std::string, NodeMouths> found;
  for (const SumoEdge& edge : network.edges) {
    for (const bool at_end : {false, true}) {
      const std::string& id = at_end ? edge.to : edge.from;
      const auto node = network.nodes.find(id);
      if (node == network.nodes.end() || node->second.junction.has_value() != junctions) continue;
      NodeMouths& entry = found[id];
      if (const auto mouth = mouth_of(network.map, edge, at_end, node->second.position)) {
        entry.mouths.push_back(EdgeMouth{&edge, at_end, *mouth});
      } else {
        entry.whole = false;
      }
    }
  }
  return found;
}

void append(std::vector<core::Point3>& ring, const core::Point3& p) {
  if (ring.empty() || core::plan_distance(ring.back(), p) > kSamePoint) ring.push_back(p);
}

void close(std::vector<core::Point3>& ring) {
  while (ring.size() > 1 && core::plan_distance(ring.back(), ring.front()) <= kSamePoint) {
    ring.pop_back();
  }
}

}  // namespace korvane::sumo
