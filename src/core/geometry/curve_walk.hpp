// Walking the polyline of a curve: a point a distance along it, and vertices made dense
// enough that no step between two of them is longer than a given length.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The point `distance` metres (3-D, along the polyline of the curve) from its start, or from
// its end when `from_end`. A distance that is not positive counts as 0; one past the far end
// gives the far end.
support::Result<Point3, GeometryError> point_at_distance(const Curve& curve, double step,
                                                         bool from_end, double distance);

// The vertices with every stretch longer than `step` in plan cut into equal steps no longer
// than it, a point within 1e-9 m of the one before dropped. More than the kernels' point cap
// (kMaxCurvePoints) is TooManyPoints.
support::Result<std::vector<Point3>, GeometryError> densified(const std::vector<Point3>& vertices,
                                                              double step);

}  // namespace korvane::core
