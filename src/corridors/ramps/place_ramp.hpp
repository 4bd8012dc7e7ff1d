// A ramp drawn in a local frame, put on the map as a slip request that brings its points.
#pragma once

#include <cstddef>
#include <string>

#include "corridors/plan/slip_request.hpp"
#include "corridors/ramps/interchange_ramp.hpp"
#include "corridors/ramps/local_frame.hpp"

namespace korvane::environment {

// The path's points mapped through the frame at height z. The motorway end is the first
// point for an off ramp, heading along the frame's u axis (or its own start heading), and the
// last for an on ramp, at the map heading of the path's heading; the nose lies at station +
// the ramp's offset.
SlipRequest place_ramp(const InterchangeRamp& ramp, const LocalFrame& frame, double z,
                       double station, std::string name, std::size_t carriageway);

}  // namespace korvane::environment
