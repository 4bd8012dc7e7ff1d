// Plane geometry of rings: closed outlines given without repeating their first point.
#pragma once

#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// A point in plan (x, y), metres.
struct PlanPoint {
  double x = 0;
  double y = 0;

  friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

// The ring as a counter-clockwise polygon, repeats dropped; NonFiniteCoordinate,
// TooFewPoints (fewer than 3 points left) or ZeroArea (|area| < 1e-9 m²).
support::Result<std::vector<Point3>, GeometryError> polygon_from_ring(
    std::span<const Point3> points);

// Drops every point within 1e-9 m (3-D) of the last point kept, then trailing points within
// 1e-9 m of the first while two or more remain.
std::vector<Point3> dedup_ring_points(std::span<const Point3> points);

// Signed plan area by the shoelace formula: positive when the ring runs counter-clockwise.
double ring_signed_area(std::span<const Point3> ring);

// The area centroid in plan, z the mean of the points' z; either orientation. A ring with
// less than 1e-9 m² of area has no area centroid and gives the mean of its points; an empty
// ring gives NaN coordinates.
Point3 ring_centroid(std::span<const Point3> ring);

// Whether the point lies inside the ring by the even-odd rule with a ray towards +x.
// A point exactly on a left or bottom edge counts as inside.
bool point_in_ring(PlanPoint point, std::span<const PlanPoint> ring);
bool point_in_ring(PlanPoint point, std::span<const Point3> ring);

// point_in_ring for each point, with the same answers, by one sweep over the ring's edges in
// order of height: a point meets only the edges that span its y, not the whole ring.
std::vector<bool> points_in_ring(std::span<const PlanPoint> points,
                                 std::span<const PlanPoint> ring);

// Whether the segments properly cross: both orientation products strictly negative, so
// touching, collinear overlap and shared end points are no crossing.
bool segments_cross(PlanPoint p1, PlanPoint p2, PlanPoint q1, PlanPoint q2);

// Whether a segment of one open polyline properly crosses one of the other (segments_cross).
// Meant for short lines: every segment pair is tested.
bool polylines_cross(std::span<const PlanPoint> a, std::span<const PlanPoint> b);

// Whether two plan rings overlap: a vertex of one inside the other, or two edges crossing.
// Meant for small outlines: every edge pair is tested.
bool rings_intersect(std::span<const PlanPoint> a, std::span<const PlanPoint> b);
// The same on rings of Point3, in plan.
bool rings_intersect(std::span<const Point3> a, std::span<const Point3> b);

}  // namespace korvane::core
