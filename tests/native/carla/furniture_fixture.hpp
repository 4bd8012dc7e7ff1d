// Hand-built maps for the furniture tests: one straight 100 m road "road/r" along +x at z 0,
// lanes as listed (left lanes by ordinal outwards, then right lanes), and objects on it; plus
// mesh checks (closure, volume, facing) the furniture meshes share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"

namespace korvane::carla::test {

// The tests fill this by position, side and width first, so the order of the members is part of
// how it is used.
struct LaneDef {
  core::Side side = core::Side::Right;
  double width = 3.5;
  core::LaneType type = core::LaneType::Driving;
  core::Direction direction = core::Direction::Forward;
  double height = 0;  // both edges; 0 gives no knots
};

inline const core::RoadId kRoad("road/r");

// The number is the lane's place in the whole list, counted from 0 across both sides. It is not
// the ordinal, which restarts for each side.
inline core::LaneId lane_id(std::size_t i) { return core::LaneId("lane/" + std::to_string(i)); }

// Ordinals count per side in the order the lanes are listed.
inline core::Map road_map(const std::vector<LaneDef>& lanes,
                          core::Handedness handedness = core::Handedness::RightHand) {
  core::Map map;
  map.metadata.handedness = handedness;
  core::Road road;
  road.id = kRoad;
  road.reference_line.shape = core::Line3{{0, 0, 0}, {100, 0, 0}};
  road.lane_offset = core::Poly3Profile::zero();
  road.superelevation = core::Poly3Profile::zero();
  road.sections.push_back(core::CrossSection{0, {}});
  // Indexed by the numeric value of Side, so both sides must cast to 0 or 1. The increment comes
  // before the value is used, so ordinals start at 1: lanes listed Left, Left, Right get 1, 2, 1.
  std::uint64_t ordinals[2] = {0, 0};
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    core::Lane lane;
    lane.id = lane_id(i);
    lane.road = road.id;
    lane.index = i;
    lane.side = lanes[i].side;
    lane.ordinal = ++ordinals[static_cast<int>(lanes[i].side)];
    lane.direction = lanes[i].direction;
    lane.lane_type = lanes[i].type;
    lane.width = core::WidthProfile::constant(lanes[i].width);
    if (lanes[i].height != 0) {
      lane.height.knots = {core::HeightKnot{0, lanes[i].height, lanes[i].height}};
    }
    // Spans the same 100 m as the reference line above; the two must change together.
    lane.station_range = {0, 100};
    road.sections[0].lanes.push_back(lane.id);
    road.lanes.push_back(lane.id);
    EXPECT_FALSE(map.lanes.insert(lane.id, lane));
  }
  // The road goes in last because the loop above is still filling its lane list and that of its
  // one section.
  EXPECT_FALSE(map.roads.insert(road.id, road));
  return map;
}

inline core::ObjectId add_object(core::Map& map, const std::string& id, core::ObjectKind kind,
                                 core::ObjectGeometry geometry, std::vector<core::LaneId> lanes) {
  core::MapObject object{core::ObjectId(id), std::move(kind), std::move(geometry),
                         std::move(lanes)};
  EXPECT_FALSE(map.objects.insert(object.id, object));
  return object.id;
}

inline core::ObjectId add_light(core::Map& map, const std::string& id, core::Point3 at,
                                std::vector<core::LaneId> lanes, core::LightHead head = {}) {
  return add_object(map, id, core::TrafficLightObject{std::move(head)},
                    core::PointGeometry{at}, std::move(lanes));
}

inline core::ObjectId add_sign(core::Map& map, const std::string& id, const std::string& code,
                               core::Point3 at, std::vector<core::LaneId> lanes) {
  return add_object(map, id, core::TrafficSignObject{code}, core::PointGeometry{at},
                    std::move(lanes));
}

inline core::Curve line(core::Point3 a, core::Point3 b) { return core::Curve{core::Line3{a, b}}; }

// The triangles of one slot (all when slot is -1) within vertices [from, to).
inline std::vector<core::Triangle> triangles_of(const core::Mesh& mesh, int slot,
                                                std::uint32_t from = 0,
                                                std::uint32_t to = UINT32_MAX) {
  std::vector<core::Triangle> out;
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const core::Triangle& t = mesh.triangles[i];
    // A negative slot turns this test off. It also keeps the cast from turning -1 into a huge slot
    // number that would match nothing.
    if (slot >= 0 && mesh.triangle_slot[i] != static_cast<std::uint32_t>(slot)) continue;
    // Only the first corner is tested, so the range must not cut through a triangle: it should
    // cover whole pieces that share no vertices with their neighbours.
    if (t[0] < from || t[0] >= to) continue;
    out.push_back(t);
  }
  return out;
}

// A closed mesh with consistent winding has no boundary and no bad edges. Its volume is then
// positive when the triangles wind counterclockwise seen from outside, and negative when they are
// inside out.
struct Closure {
  std::size_t boundary_edges = 0;  // edges used once
  std::size_t bad_edges = 0;       // used twice the same way, or more than twice
  double volume = 0;               // signed, by the divergence theorem
};

// The triangles welded at 1e-6.
inline Closure closure(const core::Mesh& mesh, const std::vector<core::Triangle>& triangles) {
  std::map<std::tuple<long long, long long, long long>, std::size_t> welded;
  // Corners are the same when each coordinate rounds to the same multiple of 1e-6, so faces that
  // keep separate copies of a corner still join along their edges.
  const auto key = [&](std::uint32_t i) {
    const core::Point3& p = mesh.positions[i];
    const auto k = std::tuple{std::llround(p.x * 1e6), std::llround(p.y * 1e6),
                              std::llround(p.z * 1e6)};
    // The size is read before the insertion, so new points are numbered 0, 1, 2 and so on, while a
    // known point keeps its first number.
    return welded.try_emplace(k, welded.size()).first->second;
  };
  std::map<std::pair<std::size_t, std::size_t>, int> directed;
  Closure out;
  for (const core::Triangle& t : triangles) {
    const core::Point3& a = mesh.positions[t[0]];
    const core::Point3& b = mesh.positions[t[1]];
    const core::Point3& c = mesh.positions[t[2]];
    // Adds the signed tetrahedron between the triangle and the origin: (1,0,0), (0,1,0), (0,0,1)
    // gives 1/6. The sum is independent of where the origin lies only if the surface is closed, so
    // read it together with the edge counts.
    out.volume += core::dot(a, core::cross(b, c)) / 6;
    for (int e = 0; e < 3; ++e) ++directed[{key(t[e]), key(t[(e + 1) % 3])}];
  }
  // Each direction of an edge is its own entry, so a proper inner edge is seen twice, with count 1
  // and reverse 1 both times, and adds nothing. An edge used twice the same way with no reverse
  // counts as both bad and boundary.
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    const int reverse = back == directed.end() ? 0 : back->second;
    if (count > 1 || reverse > 1) ++out.bad_edges;
    if (reverse == 0) ++out.boundary_edges;
  }
  return out;
}

// Not normalized: its length is twice the triangle's area and it is zero for a degenerate one, so
// use it for direction or sign, or divide by its length first.
inline core::Point3 normal_of(const core::Mesh& mesh, const core::Triangle& t) {
  const core::Point3& a = mesh.positions[t[0]];
  return core::cross(mesh.positions[t[1]] - a, mesh.positions[t[2]] - a);
}

}  // namespace korvane::carla::test
