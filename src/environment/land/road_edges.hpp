// The outer edges of a road's pavement: lines along the outermost lanes' boundaries, or points
// set out from the road's frame at given stations.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::environment {

// Which lines of a road's pavement: its outer edges, or the edges of its carriageway: those of
// its outermost lanes on each side that carry vehicles (core::carries_vehicles), inside the
// sidewalks and other lanes beyond them.
enum class PavementLines : std::uint8_t { Outer, Carriageway };

// One piece of a road's pavement, both edges in the road's direction. They are not joined:
// the pavement's area is `left` followed by `right` reversed.
struct RoadEdges {
  std::vector<core::Point3> left;
  std::vector<core::Point3> right;

  friend bool operator==(const RoadEdges&, const RoadEdges&) = default;
};

// A section's outer edges sampled at the map's step, and the station range they cover.
struct SectionEdges {
  std::vector<core::Point3> left;
  std::vector<core::Point3> right;
  double start = 0;  // the station range of the outer left lane
  double end = 0;
};

// The outer edges of section `section` (counted from 0) of the road: the left boundary of the
// lane with the greatest left_edge (the last such lane) and the right boundary of the lane with
// the least right_edge (the first such lane), each sampled with Curve::to_polyline; for the
// carriageway, of those among the lanes that carry vehicles. None for a section without such
// lanes or whose boundaries cannot be sampled.
std::optional<SectionEdges> section_edges(const core::Map& map, const core::RoadId& road,
                                          std::uint64_t section,
                                          PavementLines lines = PavementLines::Outer);

// The road's edges section by section, lines of consecutive sections joined as they are (a
// point shared by two sections stays twice), structures disregarded. A section that cannot be
// sampled leaves a gap; a road not on the map gives empty edges.
RoadEdges road_edges(const core::Map& map, const core::RoadId& road,
                     PavementLines lines = PavementLines::Outer);

// Whether some section's outermost lane on the left, and on the right, carries no vehicles (a
// sidewalk), so that the carriageway's edge on that side is not the outer edge.
struct KerbSides {
  bool left = false;
  bool right = false;

  bool any() const { return left || right; }
};
KerbSides kerb_sides(const core::Map& map, const core::Road& road);

struct EdgePointPair {
  core::Point3 left;
  core::Point3 right;

  friend bool operator==(const EdgePointPair&, const EdgePointPair&) = default;
};

// For each station in order, the points of the road's outer edges there: the frame's origin
// moved along its left axis by the outer edge offsets (road_edge_offsets_at; for the
// carriageway carriageway_edge_offsets_at), in 3-D. A station where the frame (at `step`) or the
// offsets cannot be had is passed over.
std::vector<EdgePointPair> edge_points_at_stations(const core::Map& map, const core::Road& road,
                                                   std::span<const double> stations, double step,
                                                   PavementLines lines = PavementLines::Outer);

}  // namespace korvane::environment
