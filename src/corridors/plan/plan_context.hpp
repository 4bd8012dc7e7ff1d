// The corridor planner's working state for one call: the values it derives once, the
// carriageways and slip requests it lays, and the plan it fills.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/map/metadata.hpp"
#include "corridors/plan/carriageway.hpp"
#include "corridors/plan/corridor_alignment.hpp"
#include "corridors/plan/corridor_plan.hpp"
#include "corridors/plan/slip_request.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "environment/records/design_standard.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// A whole corridor planned on its own: how a stack plans its branch motorway.
using CorridorPlanner = support::Result<CorridorPlanData, CorridorError> (*)(
    const CorridorSpec& spec, core::Handedness handedness,
    std::span<const FlyoverNose> flyover_noses);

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
  // corridor_planner, which sets it; the interchanges call it back for a stack's branch.
  CorridorPlanner plan_branch = nullptr;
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
