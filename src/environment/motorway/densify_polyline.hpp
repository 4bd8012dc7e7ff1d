// A polyline with points added so that no piece is longer than 5 m in plan.
#pragma once

#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Every input point kept; each piece A→B of plan length L cut into max(⌈L / 5⌉, 1) equal
// parts (a length that is not a number gives one), x, y and z interpolated linearly. Zero or
// one point come back as they are. More than kMaxCurvePoints points are refused as
// TooManyPoints rather than allocated.
support::Result<std::vector<core::Point3>, core::GeometryError> densify_polyline(
    std::span<const core::Point3> points);

}  // namespace korvane::environment
