// Curves made from points as a caller gives them: a road's straight reference line, the
// polyline through a list of points, and the two-point segment furniture is drawn with.
#pragma once

#include <span>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The straight line from a to b, heights as given: NonFiniteCoordinate for a coordinate that
// is not finite or beyond kLargestCoordinate, NoHorizontalExtent when they lie less than
// 1e-9 m apart in plan.
support::Result<Curve, GeometryError> straight_line(const Point3& a, const Point3& b);

// The polyline through the points in order: NonFiniteCoordinate for a point that is not
// finite or beyond kLargestCoordinate, a point within 1e-9 m (3-D) of the last one kept dropped, TooFewPoints with the
// number kept when fewer than two remain.
support::Result<Curve, GeometryError> polyline_through(std::span<const Point3> points);

// The two-point polyline from a to b: NonFiniteCoordinate for a point that is not finite,
// TooFewPoints (got 1) when they are within 1e-9 m of each other.
support::Result<Curve, GeometryError> segment_curve(const Point3& a, const Point3& b);

}  // namespace korvane::core
