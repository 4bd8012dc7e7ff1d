// How a road is sampled along a stretch a structure carries, and where its outer lane edges lie.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/frames.hpp"
#include "core/map/map.hpp"
#include "core/structure/road_placement_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Lateral offsets along a frame's left vector: positive to the left of the reference line.
struct EdgeOffsets {
  double left = 0;
  double right = 0;

  friend bool operator==(const EdgeOffsets&, const EdgeOffsets&) = default;
};

// One sample of a road along a carried stretch.
struct SpanFrame {
  Frame frame;
  double station = 0;
  double left_edge = 0;   // offset of the left outer lane edge; 0 without a lane section here
  double right_edge = 0;  // offset of the right outer lane edge; 0 without a lane section here

  friend bool operator==(const SpanFrame&, const SpanFrame&) = default;
};

// The outer lane edges of the road at station s: the lane offset plus the widths of the lanes
// of the section in force on each side. None for a road not on the map, or before its first
// section.
std::optional<EdgeOffsets> road_edge_offsets_at(const Map& map, const RoadId& road, double s);

// Whether lanes of the type carry vehicles: Driving, Shoulder, Biking, Parking.
bool carries_vehicles(LaneType type);

// As road_edge_offsets_at, but each side ends at the outer edge of its outermost lane that
// carries vehicles (Driving, Shoulder, Biking, Parking); lanes of other types widen the running
// sums without setting the result. A side without such a lane gives the lane offset.
std::optional<EdgeOffsets> carriageway_edge_offsets_at(const Map& map, const RoadId& road,
                                                       double s);

// The lane offset at station s: the last piece starting at or before s (else the first),
// evaluated no earlier than the first piece's station.
double lane_offset_at(const Road& road, double s);

// Frames at n + 1 evenly spaced stations from `from` to `to`, both ends included, with
// n = max(⌈(to − from) / step⌉, 1) and step the map's sampling step but at least 0.5 m.
// RoadNotOnMap, or Geometry for a frame that cannot be built; more than 1,000,000 frames
// are refused as TooManyPoints rather than allocated.
support::Result<std::vector<SpanFrame>, RoadPlacementError> sample_road_span(const Map& map,
                                                                             const RoadSpan& span);

// The position of the frame whose origin is nearest to p in plan, the earliest on a tie;
// the frames must not be empty.
std::size_t nearest_frame(std::span<const SpanFrame> frames, const Point3& p);

// The plan point at `offset` along the frame's left vector.
Point3 edge_point(const Frame& frame, double offset);

// The lateral offset of p from the frame's origin along its left vector, in plan:
// ((p − o) · l) / max(|l|, 1e−9).
double lateral_offset(const Frame& frame, const Point3& p);

}  // namespace korvane::core
