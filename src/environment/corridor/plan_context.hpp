// The corridor planner's working state for one call: the values it derives once, the
// carriageways and slip requests it lays, and the plan it fills.
#pragma once

#include <string>
#include <vector>

#include "core/map/metadata.hpp"
#include "environment/corridor/carriageway.hpp"
#include "environment/corridor/corridor_alignment.hpp"
#include "environment/corridor/corridor_error.hpp"
#include "environment/corridor/corridor_plan.hpp"
#include "environment/corridor/corridor_spec.hpp"
#include "environment/corridor/design_standard.hpp"
#include "environment/corridor/slip_request.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct PlanContext {
  PlanContext(const CorridorSpec& corridor, core::Handedness traffic)
      : spec(corridor), handedness(traffic) {}

  const CorridorSpec& spec;
  core::Handedness handedness;
  std::string slug;
  CorridorAlignment alignment;
  double sigma = -1;   // +1 under left-hand traffic, -1 under right-hand traffic
  double width = 0;    // W: one carriageway, shoulders included
  double edge = 0;     // E: the outer edge of a carriageway from the centre line
  double length = 0;   // L: of the sampled centre line
  DesignStandard ramp_standard;  // the 40 km/h row every slip road takes its lanes from
  std::vector<Carriageway> carriageways;
  std::vector<SlipRequest> requests;  // interchanges' first, then lone ramps, then flyovers
  CorridorPlanData plan;
};

// Names the plan, samples the centre line (its notes the plan's first), derives σ, W, E, L
// and the ramp standard, and sets up the left and the right carriageway.
support::Result<void, CorridorError> begin_plan(PlanContext& ctx);

// The corridor's height at centre-line station d.
double corridor_height_at(const PlanContext& ctx, double d);

// The design speed every piece of carriageway c runs at: the corridor's, at most 60 km/h on
// a collector-distributor road.
double piece_speed(const PlanContext& ctx, const Carriageway& c);

// The speed limit of slip roads, loops and flyovers: the design speed, at most 60 km/h.
double slip_speed(const PlanContext& ctx);

bool inner_on_right(const PlanContext& ctx);

}  // namespace korvane::environment
