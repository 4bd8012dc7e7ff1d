// Hand-made maps for the SUMO network's tests: roads entered directly in the arenas, with the
// ids, sections, lane directions and types a case needs and nothing more.
//
//   core::Map map;
//   sketch_road(map, "road/a b", {{fwd(), bwd()}});           // one section, two lanes
//   sketch_road(map, "road/x", {{fwd()}, {fwd()}, {fwd()}});  // three sections
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "project/generate.hpp"
#include "fixtures/built_maps.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::sumo::testing {

struct LaneSketch {
  core::Direction direction = core::Direction::Forward;
  core::LaneType type = core::LaneType::Driving;
};

inline LaneSketch fwd(core::LaneType type = core::LaneType::Driving) {
  return {core::Direction::Forward, type};
}
inline LaneSketch bwd(core::LaneType type = core::LaneType::Driving) {
  return {core::Direction::Backward, type};
}

// A road with the given id text along +x, one section per entry of `sections` (equally
// spaced), its lanes "lane/{id}/{n}" numbered across the whole road. No lane geometry.
inline core::RoadId sketch_road(core::Map& map, std::string id_text,
                                std::vector<std::vector<LaneSketch>> sections,
                                std::optional<core::JunctionId> junction = std::nullopt,
                                double length = 100) {
  const core::RoadId id(id_text);
  core::Road road;
  road.id = id;
  road.reference_line = core::Curve{core::Line3{{0, 0, 0}, {length, 0, 0}}};
  road.lane_offset = core::Poly3Profile::zero();
  road.superelevation = core::Poly3Profile::zero();
  road.junction = std::move(junction);
  std::uint64_t index = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const double station = length * static_cast<double>(k) / static_cast<double>(sections.size());
    core::CrossSection section{station, {}};
    for (const LaneSketch& sketch : sections[k]) {
      core::Lane lane;
      lane.id = core::LaneId("lane/" + id_text + "/" + std::to_string(index));
      lane.road = id;
      lane.index = index++;
      lane.direction = sketch.direction;
      lane.lane_type = sketch.type;
      lane.width = core::WidthProfile::constant(3.5);
      lane.section = k;
      section.lanes.push_back(lane.id);
      road.lanes.push_back(lane.id);
      const core::LaneId key = lane.id;
      map.lanes.insert(key, std::move(lane));
    }
    road.sections.push_back(std::move(section));
  }
  map.roads.insert(id, std::move(road));
  return id;
}

inline core::JunctionId sketch_junction(core::Map& map, std::string id_text) {
  const core::JunctionId id(id_text);
  core::Junction junction;
  junction.id = id;
  map.junctions.insert(id, std::move(junction));
  return id;
}

inline core::LaneId lane_of(const core::RoadId& road, std::uint64_t index) {
  return core::LaneId("lane/" + road.str() + "/" + std::to_string(index));
}

// A road inside `junction` from a to b with one forward lane of `type` along the line a -> b
// ("lane/{name}/0"), which is its centre line.
inline core::RoadId connector(core::Map& map, const std::string& name,
                              const core::JunctionId& junction, core::Point3 a, core::Point3 b,
                              core::LaneType type = core::LaneType::Driving) {
  const core::RoadId id = core::RoadId::named(name);
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  core::Lane lane =
      core::fixtures::fixture_lane(id, 0, core::Side::Right, core::Direction::Forward, length, 3);
  lane.lane_type = type;
  lane.centerline = core::fixtures::line_curve(a, b);
  lane.left_boundary = lane.centerline;
  lane.right_boundary = lane.centerline;
  core::Road road;
  road.id = id;
  road.reference_line = core::Curve{core::Line3{a, b}};
  road.lane_offset = core::Poly3Profile::zero();
  road.superelevation = core::Poly3Profile::zero();
  road.lanes = {lane.id};
  road.sections = {core::CrossSection{0, road.lanes}};
  road.junction = junction;
  const core::LaneId lane_id = lane.id;
  map.lanes.insert(lane_id, std::move(lane));
  map.roads.insert(id, std::move(road));
  return id;
}

// The map a description builds, checked valid.
inline core::Map generated(core::MapDescription description) {
  auto made = core::generate(core::generated_project(std::move(description)),
                             core::ValidationOptions{});
  KORVANE_ASSERT(made.ok() && made->issues.empty(), "a fixture map builds and is valid");
  return std::move(made).value().map;
}

}  // namespace korvane::sumo::testing
