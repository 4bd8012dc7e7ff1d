// Maps for the CARLA mesh tests: straight roads entered by hand with a sampling step of their
// own, and the README's small town (examples/small_town.py) built through generate.
//
//   core::Map map = sampled_map(0.5);
//   const core::RoadId road = add_straight(map, "r", 10, {{Side::Left}, {Side::Right}});
//   const core::Map& town = small_town();     // built once, shared by the tests
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/description/structures.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/junctions.hpp"
#include "project/generate.hpp"
#include "support/fault.hpp"

namespace korvane::carla::test {

using core::fixtures::LaneDraft;

inline core::Map sampled_map(double step) {
  core::MapMetadata metadata;
  metadata.sampling.max_segment_length = step;
  return core::Map(metadata);
}

// A straight road from `from` to `to` whose reference line is a polyline with a vertex every
// map sampling step (equal steps), so the road samples there as a curved road would; one
// section at each station given. A road without length keeps a plain line.
inline core::RoadId add_line(core::Map& map, const std::string& name, core::Point3 from,
                             core::Point3 to,
                             std::vector<LaneDraft> lanes = {{core::Side::Left},
                                                             {core::Side::Right}},
                             std::vector<double> sections = {0.0}) {
  const core::RoadId id =
      core::fixtures::add_road(map, name, from, to, std::move(lanes), std::move(sections));
  const double length = core::plan_distance(from, to);
  if (!(length > 0)) return id;
  const auto n = static_cast<std::size_t>(
      std::max(1.0, std::ceil(length / map.metadata.sampling.max_segment_length - 1e-9)));
  core::Polyline3 line;
  for (std::size_t k = 0; k <= n; ++k) {
    const double f = static_cast<double>(k) / static_cast<double>(n);
    line.points.push_back(k == n ? to : from + (to - from) * f);
  }
  map.roads.get_mut(id)->reference_line = core::Curve{std::move(line)};
  return id;
}

// A straight road along +x from the origin, `length` long, one section at each station given.
inline core::RoadId add_straight(core::Map& map, const std::string& name, double length,
                                 std::vector<LaneDraft> lanes = {{core::Side::Left},
                                                                 {core::Side::Right}},
                                 std::vector<double> sections = {0.0}) {
  return add_line(map, name, {0, 0, 0}, {length, 0, 0}, std::move(lanes), std::move(sections));
}

inline core::Road& road_of(core::Map& map, const core::RoadId& id) {
  return *map.roads.get_mut(id);
}

// Makes `link` a road of junction "junction/j" from the end of `from` to the start of `to`.
inline void link_in_junction(core::Map& map, const core::RoadId& link, const core::RoadId& from,
                             const core::RoadId& to) {
  core::Road& road = road_of(map, link);
  road.junction = core::JunctionId("junction/j");
  road.link.predecessor = core::RoadEndpoint{from, core::End::End};
  road.link.successor = core::RoadEndpoint{to, core::End::Start};
}

// The town of examples/small_town.py: four streets of a backward and a forward 3.5 m lane and
// a raised 2 m pavement (0.15 m) on each side meeting at a signalised crossroads, with stop
// lines, lights and crosswalks on every approach, and a bypass 8 m up on a bridge over the
// northern street.
inline core::MapDescription small_town_description() {
  using namespace core;
  MapDescription d = new_map_description(MapMetadata{});
  const auto street = [&](std::string name, Point3 start, Point3 end) {
    LaneSpec backward;
    backward.width = WidthProfile::constant(3.5);
    backward.direction = Direction::Backward;
    backward.left_marking = {LineStyle::Broken, LineColor::White};
    backward.right_marking = {LineStyle::Solid, LineColor::White};
    LaneSpec forward = backward;
    forward.direction = Direction::Forward;
    std::vector<LaneSpec> lanes{backward, forward};
    for (const Side side : {Side::Left, Side::Right}) {
      LaneSpec walk;
      walk.width = WidthProfile::constant(2.0);
      walk.lane_type = LaneType::Sidewalk;
      walk.side = side;
      walk.height = LaneHeight{{HeightKnot{0, 0.15, 0.15}}};
      walk.left_marking = walk.right_marking = {LineStyle::Solid, LineColor::White};
      lanes.push_back(walk);
    }
    RoadSpec spec = road_cross_sections(Curve{Line3{start, end}}, std::move(lanes));
    spec.name = std::move(name);
    spec.speed_limit = 50 / 3.6;
    auto id = d.add_road(std::move(spec));
    KORVANE_ASSERT(id.ok(), "a street of the small town adds");
    return *id;
  };
  const RoadId west = street("west", {-60, 0, 0}, {-10, 0, 0});
  const RoadId east = street("east", {10, 0, 0}, {60, 0, 0});
  const RoadId south = street("south", {0, -60, 0}, {0, -10, 0});
  const RoadId north = street("north", {0, 10, 0}, {0, 160, 0});
  const JunctionId cross = d.add_junction("cross");
  const std::vector<fixtures::Approach> approaches{
      {west, End::End}, {south, End::End}, {east, End::Start}, {north, End::Start}};
  fixtures::connect_all(d, approaches, cross);
  for (const fixtures::Approach& approach : approaches) {
    const LaneRef lane = approach.arriving_lane();
    auto stop = d.add_stop_line(lane, approach.end, 1);
    auto light = d.add_traffic_light(lane, approach.end, 5, 1);
    auto crosswalk = d.add_crosswalk(approach.road, approach.end == End::End ? 1 : 0, 4);
    KORVANE_ASSERT(stop.ok() && light.ok() && crosswalk.ok(), "the town's furniture adds");
    d.rules.push_back(TrafficLightRuleSpec{*stop, {*light}, {lane}});
  }
  LaneSpec out;
  out.width = WidthProfile::constant(3.75);
  out.left_marking = out.right_marking = {LineStyle::Solid, LineColor::White};
  LaneSpec back = out;
  back.direction = Direction::Backward;
  RoadSpec bypass = road_cross_sections(Curve{Line3{{-80, 110, 8}, {80, 110, 8}}}, {out, back});
  bypass.name = "bypass";
  bypass.road_type = RoadType::Rural;
  bypass.speed_limit = 80 / 3.6;
  auto bypass_id = d.add_road(std::move(bypass));
  KORVANE_ASSERT(bypass_id.ok(), "the bypass adds");
  auto bridge = add_bridge(d, {RoadSpan{*bypass_id, 50, 110}}, "North Street bridge",
                           BridgeForm::Bridge, BridgeMaterial::Steel, std::nullopt, 40);
  KORVANE_ASSERT(bridge.ok(), "the bypass's bridge adds");
  return d;
}

inline const core::Map& small_town() {
  static const core::Map map = [] {
    auto generated =
        core::generate(core::generated_project(small_town_description()), core::ValidationOptions{});
    KORVANE_ASSERT(generated.ok() && generated->issues.empty(), "the small town builds clean");
    return std::move(generated->map);
  }();
  return map;
}

}  // namespace korvane::carla::test
