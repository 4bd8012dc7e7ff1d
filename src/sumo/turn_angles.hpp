// Headings and turns at a node, in the plane of the network's coordinates (counter-clockwise
// positive), as the traffic-light programs and the movement conflicts read them.
#pragma once

#include "core/geometry/curve.hpp"
#include "core/map/map.hpp"

namespace korvane::sumo {

// Two approaches face each other within 35 degrees of directly opposite; a turn of more than
// 150 degrees turns back.
inline constexpr double kFacingApproach = 0.6108652381980153;
inline constexpr double kTurnBack = 2.6179938779914944;

// The angle in (-pi, pi].
double wrap(double angle);

// The heading of the polyline's first or last segment; 0 with fewer than two points.
double start_heading(const core::Polyline3& polyline);
double end_heading(const core::Polyline3& polyline);

// Whether a turn (a wrapped heading change) crosses the opposing stream: more than 30 degrees
// to the left under right-hand traffic, to the right under left-hand traffic.
bool crosses_opposing_stream(double turn, core::Handedness handedness);

}  // namespace korvane::sumo
