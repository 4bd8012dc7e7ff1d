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
// the least right_edge (the first such lane), each sampled with Curve::to_polyline. None for a
// section without lanes or whose boundaries cannot be sampled.
std::optional<SectionEdges> section_edges(const core::Map& map, const core::RoadId& road,
                                          std::uint64_t section);

// The road's outer edges section by section, lines of consecutive sections joined as they are
// (a point shared by two sections stays twice), structures disregarded. A section that cannot
// be sampled leaves a gap; a road not on the map gives empty edges.
RoadEdges road_edges(const core::Map& map, const core::RoadId& road);

struct EdgePointPair {
  core::Point3 left;
  core::Point3 right;

  friend bool operator==(const EdgePointPair&, const EdgePointPair&) = default;
};

// For each station in order, the points of the road's outer edges there: the frame's origin
// moved along its left axis by the outer edge offsets (road_edge_offsets_at), in 3-D. A station
// where the frame (at `step`) or the offsets cannot be had is passed over.
std::vector<EdgePointPair> edge_points_at_stations(const core::Map& map, const core::Road& road,
                                                   std::span<const double> stations,
                                                   double step);

}  // namespace korvane::environment
