// Hand-built maps for the Lanelet2 export's tests: straight lanes along +x whose boundaries
// are given by their y, and lookups in what an export built.
//
//   core::Map map;
//   add_road(map, "main");                                          // road/main, one section
//   add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0});   // lane/main/0
//   Lanelet2Builder builder = new_builder(map);
//   ASSERT_TRUE(build_section_boundaries(builder).ok());
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/map.hpp"
#include "lanelet2/osm_document.hpp"
#include "lanelet2_export/lanelet2_builder.hpp"
#include "trace/export_trace.hpp"

namespace korvane::lanelet2_export::testing {

inline core::Curve line(core::Point3 a, core::Point3 b) {
  return core::Curve{core::Polyline3{{a, b}}};
}

// A map whose lines are sampled at their vertices only.
inline core::Map coarse_map() {
  core::Map map;
  map.metadata.sampling.max_segment_length = 1000;
  return map;
}

// A road along +x from 0 to 100 with `sections` cross sections, no lanes yet.
inline core::RoadId add_road(core::Map& map, std::string_view name, std::size_t sections = 1,
                             core::RoadType type = core::RoadType::Town,
                             core::RoadForm form = core::RoadForm::Unspecified) {
  core::Road road;
  road.id = core::RoadId::named(name);
  road.reference_line = line({0, 0, 0}, {100, 0, 0});
  road.lane_offset = core::Poly3Profile::zero();
  road.superelevation = core::Poly3Profile::zero();
  road.road_type = type;
  road.form = form;
  for (std::size_t k = 0; k < sections; ++k) road.sections.push_back({k * 50.0, {}});
  const core::RoadId id = road.id;
  EXPECT_FALSE(map.roads.insert(id, std::move(road)).has_value());
  return id;
}

struct LaneShape {
  std::int32_t left_edge = 1;  // the right edge is one below
  double left_y = 3.5;
  double right_y = 0;
  std::uint64_t section = 0;
  double x0 = 0;
  double x1 = 100;
  core::Direction direction = core::Direction::Forward;
  core::LaneType type = core::LaneType::Driving;
  core::BoundaryMarking left_marking{};
  core::BoundaryMarking right_marking{};
};

// lane/{road}/{n}, n counting the road's lanes; boundaries from x0 to x1 at their y.
inline core::LaneId add_lane(core::Map& map, std::string_view road_name, const LaneShape& s) {
  core::Road& road = *map.roads.get_mut(core::RoadId::named(road_name));
  core::Lane lane;
  lane.index = road.lanes.size();
  lane.id = core::LaneId(std::string("lane/") + std::string(road_name) + "/" +
                         std::to_string(lane.index));
  lane.road = road.id;
  lane.direction = s.direction;
  lane.lane_type = s.type;
  lane.width = core::WidthProfile::constant(s.left_y - s.right_y);
  lane.section = s.section;
  lane.station_range = {s.x0, s.x1};
  lane.left_edge = s.left_edge;
  lane.right_edge = s.left_edge - 1;
  lane.left_boundary = line({s.x0, s.left_y, 0}, {s.x1, s.left_y, 0});
  lane.right_boundary = line({s.x0, s.right_y, 0}, {s.x1, s.right_y, 0});
  const double mid = (s.left_y + s.right_y) / 2;
  lane.centerline = line({s.x0, mid, 0}, {s.x1, mid, 0});
  lane.left_marking = s.left_marking;
  lane.right_marking = s.right_marking;
  road.lanes.push_back(lane.id);
  road.sections[s.section].lanes.push_back(lane.id);
  const core::LaneId id = lane.id;
  EXPECT_FALSE(map.lanes.insert(id, std::move(lane)).has_value());
  return id;
}

inline core::Lane& lane_of(core::Map& map, const core::LaneId& id) { return *map.lanes.get_mut(id); }

// A lane turning right about (0, 0) through a quarter turn, from heading east at (0, r) to
// heading south at (r, 0): its left, centre and right lines, `half` metres either side of a
// centre line of radius r, sampled at n + 1 stations alike, and the road's direction at each.
// With r below `half`, its right line lies past the turn's centre and runs back.
struct QuarterTurn {
  core::Polyline3 left;
  core::Polyline3 centre;
  core::Polyline3 right;
  std::vector<core::Point3> directions;
};
inline QuarterTurn quarter_turn(double r, double half, int n) {
  QuarterTurn out;
  for (int k = 0; k <= n; ++k) {
    const double a = M_PI / 2 * (1 - double(k) / n);
    const core::Point3 out_of{std::cos(a), std::sin(a), 0};
    out.left.points.push_back(out_of * (r + half));
    out.centre.points.push_back(out_of * r);
    out.right.points.push_back(out_of * (r - half));
    out.directions.push_back({std::sin(a), -std::cos(a), 0});
  }
  return out;
}

// Joins `from`'s end to `to`'s start: connection/{from}_{to}.
inline void join(core::Map& map, const core::LaneId& from, const core::LaneId& to) {
  const core::ConnectionId id("connection/" + std::string(from.text()) + "_" +
                              std::string(to.text()));
  map.connections.insert(
      id, core::LaneConnection{id, {from, core::End::End}, {to, core::End::Start}, std::nullopt});
}

inline core::ObjectId add_object(core::Map& map, std::string_view name, core::ObjectKind kind,
                                 core::ObjectGeometry geometry, std::vector<core::LaneId> lanes) {
  core::MapObject object{core::ObjectId::named(name), std::move(kind), std::move(geometry),
                         std::move(lanes)};
  const core::ObjectId id = object.id;
  EXPECT_FALSE(map.objects.insert(id, std::move(object)).has_value());
  return id;
}

// Keeps every point a builder makes, by id, where the export writes them and drops them.
struct PointKeeper {
  std::shared_ptr<std::map<lanelet2::PrimitiveId, LaneletPoint>> points =
      std::make_shared<std::map<lanelet2::PrimitiveId, LaneletPoint>>();
  void operator()(const MadePoint& point) const {
    points->emplace(point.id, lanelet_point(point));
  }
};

inline Lanelet2Builder new_builder(const core::Map& map) {
  Lanelet2Builder builder({}, map);
  builder.point_made = PointKeeper{};
  return builder;
}

// A point new_builder's builder made.
inline const LaneletPoint& made_point(const Lanelet2Builder& builder, lanelet2::PrimitiveId id) {
  return builder.point_made.target<PointKeeper>()->points->at(id);
}

// The ids of a line string's points, in the order of its handle (from its way).
inline std::vector<lanelet2::PrimitiveId> point_ids(const Lanelet2Builder& builder,
                                                    const LineString& line) {
  for (const lanelet2::OsmWay& way : builder.ways) {
    if (way.id != line.id()) continue;
    std::vector<lanelet2::PrimitiveId> out = way.node_refs;
    if (line.inverted()) std::reverse(out.begin(), out.end());
    return out;
  }
  ADD_FAILURE() << "no way " << line.id();
  return {};
}

// The x of each of its points.
inline std::vector<double> xs(const Lanelet2Builder& builder, const LineString& line) {
  std::vector<double> out;
  for (lanelet2::PrimitiveId id : point_ids(builder, line)) {
    out.push_back(made_point(builder, id).coordinates().x);
  }
  return out;
}

// The ids of what the builder made and keeps, in order.
template <class Made>
std::vector<lanelet2::PrimitiveId> made_ids(const std::vector<Made>& made) {
  std::vector<lanelet2::PrimitiveId> out;
  for (const Made& m : made) {
    if constexpr (std::is_same_v<Made, lanelet2::OsmWay>) {
      out.push_back(m.id);
    } else {
      out.push_back(m.id());
    }
  }
  return out;
}

// The trace links as "ir ref rel role" lines.
inline std::vector<std::string> link_lines(const trace::ExportTrace& trace) {
  std::vector<std::string> out;
  for (const trace::TraceLink& link : trace.links) {
    std::string line = link.ir.text() + " " + std::string(link.ref) + " " +
                       std::string(trace::link_rel_word(link.rel));
    if (link.role) line += " " + std::string(*link.role);
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace korvane::lanelet2_export::testing
