// Texture coordinates that run with a river: u, the distance downstream along the water's
// centre line, and v, the signed distance across it (positive on the left, looking
// downstream), both in metres, from the outline alone. The outline's two ends are where it
// turns back on itself; the banks between them give a centre line, turned to run downhill by
// the bed near each end.
//
//   const auto uv = flow_coordinates(ring, bed, bed_min, depth, reach, vertices);
//   // the rectangle (0, 0), (100, 0), (100, 10), (0, 10) with its bed lower near x = 100:
//   // the vertex (100, 0) gets (100, -5), the vertex (0, 10) gets (0, 5)
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/mesh/mesh.hpp"

namespace korvane::carla {

// The turn of the ring at vertex b (indices modulo the ring's length): the outgoing edge's
// direction less the incoming one's, wrapped into [−π, π]; convex corners of an anticlockwise
// ring turn positive.
double ring_turn_angle(std::span<const core::PlanPoint> ring, std::size_t b);

// `count` consecutive points from q(start), wrapping past the end.
std::vector<core::PlanPoint> ring_run(std::span<const core::PlanPoint> ring, std::size_t start,
                                      std::size_t count);

// The point a fraction f along a polyline's plan length (its last point when f reaches past its
// end or every segment has no length; its one point for a polyline of one).
core::PlanPoint point_at_fraction(std::span<const core::PlanPoint> polyline, double f);

// The lowest height of the bed nodes within plan distance `reach` of (x, y), NaN heights
// passed over; `fallback` when there is none.
double lowest_bed_within(std::span<const core::Point3> bed, double x, double y, double reach,
                         double fallback);

// The centre line between the outline's two banks, from the middle of the first end's edge to
// the middle of the second's, max(2, the longer bank's point count) points at even fractions of
// both banks; empty for an outline of fewer than four points. Not yet turned downhill.
std::vector<core::PlanPoint> flow_centre_line(std::span<const core::PlanPoint> ring);

// One (u, v) per vertex, in metres; none for an outline of fewer than four points.
std::optional<std::vector<core::Uv>> flow_coordinates(std::span<const core::PlanPoint> ring,
                                                      std::span<const core::Point3> bed,
                                                      double bed_min, double depth, double reach,
                                                      std::span<const core::Point3> vertices);

}  // namespace korvane::carla
