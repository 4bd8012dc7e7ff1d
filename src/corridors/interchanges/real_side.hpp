// The local frame of one motorway side of a trumpet or a cloverleaf, and the real
// carriageway and crossroad as they run in it.
#pragma once

#include "core/map/values.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "corridors/ramps/fit_ramp.hpp"
#include "corridors/ramps/local_frame.hpp"

namespace korvane::environment {

// Origin the crossing; u along the side's main carriageway in its direction of travel at
// the crossing, v away from the centre line on the side.
LocalFrame side_frame(const PlanContext& ctx, const InterchangeCrossing& x, core::Side side);

// The side's offset lines of the centre line and its crossroad, in the side's frame. Holds
// references to the context's centre line and to the crossing: both must outlive it.
RealSide real_side(const PlanContext& ctx, const InterchangeCrossing& x, core::Side side);

// How far, in degrees, the crossroad runs off square to the centre line at the crossing.
double skew_degrees(const InterchangeCrossing& x);

// The centre line's radius of curvature about the crossing, read over 100 m; infinite where
// it runs straight.
double curve_radius(const PlanContext& ctx, const InterchangeCrossing& x);

}  // namespace korvane::environment
