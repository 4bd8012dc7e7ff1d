// The frame of a built road at a station: its reference line's point and tangent, rolled by
// its superelevation.
#pragma once

#include "core/errors/geometry_error.hpp"
#include "core/geometry/frames.hpp"
#include "core/map/road.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The road's frame at station s (not clamped) with its superelevation applied.
support::Result<Frame, GeometryError> road_frame_at(const Road& road, double s,
                                                    double max_segment_length);

}  // namespace korvane::core
