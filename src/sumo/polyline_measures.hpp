// Measures of shapes shared by the stop offsets and the curve pieces.
#pragma once

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"

namespace korvane::sumo {

// The sum of the segments' 3-D lengths.
double length_3d(const core::Polyline3& polyline);

// The plan length of the polyline.
double plan_length(const core::Polyline3& polyline);

// The station (plan metres from the start) of the polyline's point nearest p in plan; the first
// segment wins a tie; 0 for fewer than two points.
double plan_station(const core::Polyline3& polyline, const core::Point3& p);

}  // namespace korvane::sumo
