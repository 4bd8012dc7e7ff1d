// The straight end pieces of reference lines, which joint rounding trims back.
#pragma once

#include <optional>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/map/values.hpp"
#include "support/result.hpp"

namespace korvane::core {

// A straight segment ending at one end of a curve: `to` is that end, `from` the point before
// it on the end piece.
struct EndSegment {
  Point3 from;
  Point3 to;

  friend bool operator==(const EndSegment&, const EndSegment&) = default;
};

// The segment of the end piece (through composites) when it is a line or a polyline of two or
// more points; none for an arc, clothoid or Bezier, or an empty composite.
std::optional<EndSegment> end_segment(const Curve& curve, End end);

// The curve with that end moved `distance` metres back along its straight end segment
// (heights interpolated). NoHorizontalExtent when the end piece is not straight or a line
// would keep less than 1e-9 m; the errors of rebuilding a polyline or a composite otherwise.
support::Result<Curve, GeometryError> trim_end(const Curve& curve, End end, double distance);

// The curve's end point, or the start of its first piece.
Point3 end_point(const Curve& curve, End end);

}  // namespace korvane::core
