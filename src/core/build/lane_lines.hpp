// The lines of a built lane in its direction of travel, and the small curve helpers the
// road-object stage places furniture with.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/map/lane.hpp"
#include "support/result.hpp"

namespace korvane::core {

// A lane's boundaries and centre line, each running the way its traffic runs.
struct LaneLines {
  Curve left;    // the boundary on the traveller's left
  Curve right;   // the boundary on the traveller's right
  Curve centre;

  friend bool operator==(const LaneLines&, const LaneLines&) = default;
};

// A forward lane's curves as built; a backward lane's right boundary, left boundary and centre
// line reversed (checked with `step`).
support::Result<LaneLines, GeometryError> lane_centerline(const Lane& lane, double step);

// The centre line's polyline vertices in travel order.
support::Result<std::vector<Point3>, GeometryError> lane_centerline_along_travel(const Lane& lane,
                                                                                double step);

// The point `distance` metres (3-D, along the polyline of the curve) from its start, or from
// its end when `from_end`. A distance that is not positive counts as 0; one past the far end
// gives the far end.
support::Result<Point3, GeometryError> point_at_distance(const Curve& curve, double step,
                                                         bool from_end, double distance);

// The two-point polyline from a to b: NonFiniteCoordinate for a point that is not finite,
// TooFewPoints (got 1) when they are within 1e-9 m of each other.
support::Result<Curve, GeometryError> segment_curve(const Point3& a, const Point3& b);

}  // namespace korvane::core
