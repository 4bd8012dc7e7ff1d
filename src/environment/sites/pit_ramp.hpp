// The haul ramp into an open pit: an approach that curves in from clear of the rim, then a
// spiral down the pit wall at a constant grade to the floor. Points for a road; the ramp puts
// nothing on the map.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/sites/pit.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct RampRequest {
  double start = -90.0;    // degrees of parameter angle round the pit, where the spiral begins
  double grade = 0.1;      // fall per metre of horizontal path
  bool clockwise = true;   // winding seen from above
  double width = 21.0;     // m: the road's full width
  double approach = 80.0;  // m: length of the approach, back along the spiral's first tangent
};

// The approach points (none when `approach` is 0), then the spiral from rim height down to the
// floor, in the map frame. Refuses a pit that fails `check_pit`, a grade outside (0, 0.25], a
// width that is not positive, an approach outside [0, 1000] m, a start that is not finite and a
// grade too gentle to reach the floor within four turns.
support::Result<std::vector<core::Point3>, EnvironmentError> pit_ramp(const PitSpec& pit,
                                                                      const RampRequest& ramp);

}  // namespace korvane::environment
