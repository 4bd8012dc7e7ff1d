// Hand-built maps for the plain OSM export's tests, and the builder run on them.
//
//   core::Map map;
//   core::Road& a = add_road(map, "a", line({0, 0, 0}, {100, 0, 0}));
//   const core::LaneId lane = add_lane(map, a, core::Direction::Forward);  // lane/a/0
//   Built built = build(map);        // the builder after build_osm_document
//   way_nodes(built, built->road_ways.at(a.id)[0])
//
// A reference into an arena lasts until the next element is added to that arena.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/map.hpp"
#include "fixtures/export_maps.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "osm/build_osm_document.hpp"
#include "osm/osm_builder.hpp"

namespace korvane::osm::testing {

using core::fixtures::add_object;
using core::fixtures::add_road;
using core::fixtures::link_lines;

// A straight line: it samples to its two ends alone.
inline core::Curve line(core::Point3 a, core::Point3 b) { return core::Curve{core::Line3{a, b}}; }

// A straight polyline from a to b with `segments` equal segments: a vertex every step.
inline core::Curve dotted(core::Point3 a, core::Point3 b, int segments) {
  std::vector<core::Point3> points;
  for (int i = 0; i <= segments; ++i) {
    points.push_back(i == segments ? b : a + (b - a) * static_cast<double>(i) / segments);
  }
  return core::Curve{core::Polyline3{std::move(points)}};
}

// A lane of section 0 named lane/{road}/{index}; no geometry (the export reads none).
inline core::LaneId add_lane(core::Map& map, core::Road& road, core::Direction direction,
                             core::LaneType type = core::LaneType::Driving,
                             core::Side side = core::Side::Right) {
  core::Lane lane;
  lane.index = road.lanes.size();
  lane.id = core::LaneId(std::string("lane/") + std::string(road.id.text().substr(5)) + "/" +
                         std::to_string(lane.index));
  lane.road = road.id;
  lane.side = side;
  lane.direction = direction;
  lane.lane_type = type;
  road.lanes.push_back(lane.id);
  road.sections.front().lanes.push_back(lane.id);
  EXPECT_FALSE(map.lanes.insert(lane.id, lane).has_value());
  return lane.id;
}

inline core::Junction& add_junction(core::Map& map, std::string_view name,
                                    std::vector<core::RoadId> incoming) {
  core::Junction junction;
  junction.id = core::JunctionId::named(name);
  junction.incoming_roads = std::move(incoming);
  EXPECT_FALSE(map.junctions.insert(junction.id, junction).has_value());
  return *map.junctions.get_mut(junction.id);
}

inline void add_connection(core::Map& map, const core::LaneId& from, core::End from_end,
                           const core::LaneId& to, core::End to_end,
                           const core::JunctionId& junction) {
  const core::ConnectionId id("connection/" + std::to_string(map.connections.size()));
  EXPECT_FALSE(
      map.connections
          .insert(id, core::LaneConnection{id, {from, from_end}, {to, to_end}, junction})
          .has_value());
}

inline core::Structure& add_structure(core::Map& map, std::string_view name,
                                      core::StructureKind kind,
                                      std::vector<core::RoadSpan> carries = {},
                                      std::vector<core::Point3> outline = {}) {
  core::Structure structure;
  structure.id = core::StructureId::named(name);
  structure.kind = std::move(kind);
  structure.carries = std::move(carries);
  structure.outline.ring = std::move(outline);
  EXPECT_FALSE(map.structures.insert(structure.id, structure).has_value());
  return *map.structures.get_mut(structure.id);
}

// The span on the road's own profile and on the structure's carried list.
inline void put_on(core::Map& map, const core::RoadId& road, const core::StructureId& structure,
                   double from, double to) {
  map.roads.get_mut(road)->structure.spans.push_back({from, to, structure});
  map.structures.get_mut(structure)->carries.push_back({road, from, to});
}

inline core::GradeSeparation& add_separation(core::Map& map, std::string_view name,
                                             core::RoadSpan over,
                                             core::GradeSeparationUnder under,
                                             core::StructureId via) {
  core::GradeSeparation separation{core::GradeSeparationId::named(name), std::move(over),
                                   std::move(under), std::move(via)};
  EXPECT_FALSE(map.grade_separations.insert(separation.id, separation).has_value());
  return *map.grade_separations.get_mut(separation.id);
}

// The builder after a whole build of the map on the tangent plane at its origin.
using Built = std::unique_ptr<OsmBuilder>;

inline Built build(const core::Map& map) {
  const geo::GeoPoint origin{map.metadata.origin.latitude, map.metadata.origin.longitude,
                                  map.metadata.origin.altitude};
  auto builder =
      std::make_unique<OsmBuilder>(map, std::make_unique<geo::LocalCartesianProjector>(origin));
  auto built = build_osm_document(*builder);
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message());
  return builder;
}

inline const std::vector<OsmId>& way_nodes(const Built& built, OsmId way) {
  return built->document.ways.at(way).node_refs;
}

inline const OsmTags& node_tags(const Built& built, OsmId node) {
  return built->document.nodes.at(node).tags;
}

inline const OsmTags& way_tags(const Built& built, OsmId way) {
  return built->document.ways.at(way).tags;
}

// The node made at this point, if any.
inline std::optional<OsmId> node_near(const Built& built, const core::Point3& p) {
  const auto found = built->position_index.find(PositionKey::of(p));
  if (found == built->position_index.end()) return std::nullopt;
  return found->second;
}

}  // namespace korvane::osm::testing
