// The crossroad lifted over the motorway, or dropped under it, by a vertical profile.
#pragma once

#include "core/geometry/point.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct CrossroadProfile {
  core::VerticalProfile profile;
  double height = 0;       // h_c: at the crossing
  double half_length = 0;  // Ls: of the crossing structure along the crossroad
};

// 6.8 m over the corridor's height at the crossing (under it without `over`), level for
// Ls + 5 m either side, leaving and regaining the ground at 5 %, curves of 1000 m at every
// knot; a grade over 8 % between knots is noted. A cloverleaf's structure is longer, for
// its collector-distributor roads. A profile the geometry refuses is its error.
support::Result<CrossroadProfile, CorridorError> crossroad_profile(PlanContext& ctx,
                                                                   const InterchangeCrossing& x);

// The crossroad's point at station t with the profile's height.
core::Point3 crossroad_point(const InterchangeCrossing& x, const CrossroadProfile& profile,
                             double t);

}  // namespace korvane::environment
