/*
 * Turns a corridor spec into plan data through one shared PlanContext. The spec is checked first,
 * then the context is filled with the alignment and the measures derived from it, and the planning
 * steps run on that context in a fixed order. The first error ends the work, and as the context is
 * local, a half-made plan is dropped with it.
 */
#include "environment/corridor/corridor_planner.hpp"

#include "core/ids/names.hpp"
#include "environment/corridor/carriageway_pieces.hpp"
#include "environment/corridor/corridor_structures.hpp"
#include "environment/corridor/end_transition.hpp"
#include "environment/corridor/lone_ramps.hpp"
#include "environment/corridor/piece_roads.hpp"
#include "environment/corridor/plan_context.hpp"
#include "environment/corridor/plan_interchanges.hpp"
#include "environment/corridor/plan_limits.hpp"
#include "environment/corridor/slip_roads.hpp"

namespace korvane::environment {

namespace {

constexpr double kRampSpeed = 40.0;  // km/h: the standard of every slip road

// The order matters: lone ramps and flyover noses only queue requests in the context, so they come
// before the noses are collected, the carriageways cut and the requests laid.
support::Result<void, CorridorError> lay(PlanContext& ctx,
                                         std::span<const FlyoverNose> flyover_noses) {
  if (auto ok = plan_interchanges(ctx); !ok) return ok;
  if (auto ok = add_lone_ramps(ctx); !ok) return ok;
  add_flyover_noses(ctx, flyover_noses);
  collect_noses(ctx);
  if (auto ok = cut_pieces(ctx); !ok) return ok;
  lay_end_transition(ctx);
  if (auto ok = lay_piece_roads(ctx); !ok) return ok;
  if (auto ok = lay_slip_requests(ctx); !ok) return ok;
  lay_corridor_structures(ctx);
  return {};
}

}  // namespace

support::Result<CorridorPlanData, CorridorError> corridor_planner(
    const CorridorSpec& spec, core::Handedness handedness,
    std::span<const FlyoverNose> flyover_noses) {
  if (auto ok = check_corridor(spec); !ok) return support::fail(std::move(ok).error());
  if (auto ok = check_plan_numbers(spec); !ok) return support::fail(std::move(ok).error());

  PlanContext ctx{spec};
  ctx.handedness = handedness;
  ctx.slug = core::normalise_name(spec.name);
  ctx.plan.name = spec.name;
  auto alignment = corridor_alignment(spec, ctx.plan.notes);
  if (!alignment) return support::fail(std::move(alignment).error());
  ctx.alignment = std::move(alignment).value();

  const DesignStandard& s = spec.standard;
  ctx.sigma = handedness == core::Handedness::LeftHand ? 1 : -1;
  // Three lanes of 3.5 m with shoulders of 1 m and 3 m make 14.5 m; half of a 4 m median then puts
  // the outer edge 16.5 m from the centre line.
  ctx.width = static_cast<double>(spec.lanes) * s.lane_width + s.inner_shoulder + s.outer_shoulder;
  ctx.edge = s.median / 2 + ctx.width;
  ctx.length = SampledLine::length(ctx.alignment.line);
  ctx.ramp_standard = DesignStandard::for_speed(kRampSpeed).value();
  ctx.carriageways = corridor_carriageways(ctx.slug, s, spec.lanes, ctx.length, handedness);

  if (auto ok = lay(ctx, flyover_noses); !ok) return support::fail(std::move(ok).error());
  // A member is not moved out on return by itself; without std::move the whole plan would be
  // copied.
  return std::move(ctx.plan);
}

}  // namespace korvane::environment
