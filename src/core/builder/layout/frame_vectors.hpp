// The vectors lane layout offsets boundaries along: a frame sample's rolled left and its up.
#pragma once

#include <cstddef>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/frames.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Sample i's left vector rotated about its unit tangent by the sample's roll angle (the
// left vector itself when the angle is exactly 0).
Point3 rolled_left_at(const RoadFrames& frames, std::size_t i);

// Sample i's fixed up vector, or the up vector of the frame of its tangent rolled by its
// angle: VerticalTangent or ZeroLengthVector when the tangent has no usable frame.
support::Result<Point3, GeometryError> up_at(const RoadFrames& frames, std::size_t i);

}  // namespace korvane::core
