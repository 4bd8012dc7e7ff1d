/*
 * Fills the planner's shared state and answers small questions from it. begin_plan must succeed
 * before corridor_height_at is used, since that reads the alignment it stores. The speed and side
 * helpers need only the corridor and the handedness.
 */
#include "corridors/plan/plan_context.hpp"

#include <cmath>

#include "core/ids/names.hpp"

namespace korvane::environment {

namespace {

constexpr double kSlowest = 60.0;    // km/h: collector-distributor roads and slip roads
constexpr double kRampSpeed = 40.0;  // km/h: the standard of every slip road

}  // namespace

support::Result<void, CorridorError> begin_plan(PlanContext& ctx) {
  const CorridorSpec& spec = ctx.spec;
  ctx.slug = core::normalise_name(spec.name);
  ctx.plan.name = spec.name;
  // The notes go straight into the plan, so any added before a refusal remain there.
  auto alignment = corridor_alignment(spec, ctx.plan.notes);
  if (!alignment) return support::fail(std::move(alignment).error());
  ctx.alignment = std::move(alignment).value();

  const DesignStandard& s = spec.standard;
  ctx.sigma = ctx.handedness == core::Handedness::LeftHand ? 1 : -1;
  ctx.width = static_cast<double>(spec.lanes) * s.lane_width + s.inner_shoulder + s.outer_shoulder;
  // Half the median lies on each side of the centre line: a median of 4 and a width of 12 put the
  // edge at 14.
  ctx.edge = s.median / 2 + ctx.width;
  ctx.length = SampledLine::length(ctx.alignment.line);
  ctx.ramp_standard = DesignStandard::for_speed(kRampSpeed).value();
  // This comes last because it needs the slug and the sampled length set above.
  ctx.carriageways = corridor_carriageways(ctx.slug, s, spec.lanes, ctx.length, ctx.handedness);
  return {};
}

double corridor_height_at(const PlanContext& ctx, double d) {
  return CorridorSpec::height_at(ctx.spec, ctx.alignment.profile, d);
}

double piece_speed(const PlanContext& ctx, const Carriageway& c) {
  const double v = ctx.spec.standard.design_speed;
  // The cap only lowers a speed: a design speed of 100 gives 60 on such a road, while 50 stays 50.
  return c.cd ? std::fmin(v, kSlowest) : v;
}

double slip_speed(const PlanContext& ctx) {
  return std::fmin(ctx.spec.standard.design_speed, kSlowest);
}

bool inner_on_right(const PlanContext& ctx) {
  return ctx.handedness == core::Handedness::LeftHand;
}

}  // namespace korvane::environment
