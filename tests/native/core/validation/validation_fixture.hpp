// Small built maps made by hand for the validation tests: straight two-way roads laid out as
// the builder lays them, and roads linked end to start with their lane connections.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/ids/names.hpp"
#include "core/map/map.hpp"
#include "core/validation/validate_map.hpp"

namespace korvane::core::testing {

inline Curve line_curve(const Point3& a, const Point3& b) { return Curve{Polyline3{{a, b}}}; }

inline Lane fixture_lane(const RoadId& road, std::uint64_t index, Side side, Direction direction,
                         double length, double width) {
  Lane lane;
  lane.id = lane_id(road, index);
  lane.road = road;
  lane.index = index;
  lane.side = side;
  lane.ordinal = 1;
  lane.direction = direction;
  lane.width = WidthProfile::constant(width);
  lane.station_range = {0, length};
  lane.left_edge = side == Side::Left ? 1 : 0;
  lane.right_edge = side == Side::Left ? 0 : -1;
  lane.left_offset = side == Side::Left ? width : 0;
  lane.right_offset = side == Side::Left ? 0 : -width;
  return lane;
}

// A straight road from a to b: lane 0 runs backward on the left, lane 1 forward on the right,
// both `width` wide, with no superelevation.
inline RoadId add_two_way_road(Map& map, const std::string& name, const Point3& a,
                               const Point3& b, double width = 3.5) {
  const RoadId id = RoadId::named(name);
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const Point3 left{-(b.y - a.y) / length, (b.x - a.x) / length, 0};

  Lane left_lane = fixture_lane(id, 0, Side::Left, Direction::Backward, length, width);
  left_lane.left_boundary = line_curve(a + left * width, b + left * width);
  left_lane.right_boundary = line_curve(a, b);
  left_lane.centerline = line_curve(a + left * (width / 2), b + left * (width / 2));

  Lane right_lane = fixture_lane(id, 1, Side::Right, Direction::Forward, length, width);
  right_lane.left_boundary = line_curve(a, b);
  right_lane.right_boundary = line_curve(a - left * width, b - left * width);
  right_lane.centerline = line_curve(a - left * (width / 2), b - left * (width / 2));

  Road road;
  road.id = id;
  road.reference_line = Curve{Line3{a, b}};
  road.lane_offset = Poly3Profile::zero();
  road.superelevation = Poly3Profile::zero();
  road.lanes = {left_lane.id, right_lane.id};
  road.sections = {CrossSection{0, road.lanes}};
  map.roads.insert(id, std::move(road));
  const LaneId left_id = left_lane.id;
  const LaneId right_id = right_lane.id;
  map.lanes.insert(left_id, std::move(left_lane));
  map.lanes.insert(right_id, std::move(right_lane));
  return id;
}

inline Road& road_of(Map& map, const RoadId& id) { return *map.roads.get_mut(id); }
inline Lane& lane_of(Map& map, const RoadId& road, std::uint64_t index) {
  return *map.lanes.get_mut(lane_id(road, index));
}

inline LaneConnection connection(const LaneId& from, End from_end, const LaneId& to, End to_end,
                                 std::optional<JunctionId> junction = std::nullopt) {
  return LaneConnection{connection_id(junction, from, to), LaneEndpoint{from, from_end},
                        LaneEndpoint{to, to_end}, junction};
}

inline void add_connection(Map& map, LaneConnection c) {
  const ConnectionId id = c.id;
  map.connections.insert(id, std::move(c));
}

// Links a's end to b's start both ways and, when asked, connects the forward lanes (1 to 1)
// and the backward lanes (0 to 0) across the joint.
inline void link_end_to_start(Map& map, const RoadId& a, const RoadId& b, bool lanes = true) {
  road_of(map, a).link.successor = RoadEndpoint{b, End::Start};
  road_of(map, b).link.predecessor = RoadEndpoint{a, End::End};
  if (!lanes) return;
  add_connection(map, connection(lane_id(a, 1), End::End, lane_id(b, 1), End::Start));
  add_connection(map, connection(lane_id(b, 0), End::Start, lane_id(a, 0), End::End));
}

// Two roads along +x, a from 0 to 100 and b from 100 + gap to 200, linked end to start.
inline Map linked_roads(double gap = 0, bool lanes = true) {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  const RoadId b = add_two_way_road(map, "b", {100 + gap, 0, 0}, {200, 0, 0});
  link_end_to_start(map, a, b, lanes);
  return map;
}

inline std::vector<std::string> messages(const std::vector<ValidationIssue>& issues) {
  std::vector<std::string> out;
  out.reserve(issues.size());
  for (const ValidationIssue& issue : issues) out.push_back(issue.message());
  return out;
}

inline std::vector<std::string> validate(const Map& map,
                                         const ValidationOptions& options = ValidationOptions{}) {
  return messages(validate_map(map, options));
}

}  // namespace korvane::core::testing
