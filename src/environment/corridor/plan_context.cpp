/*
 * Derives heights, speed limits and the inner side from the planning state, which these functions
 * only read.
 */
#include "environment/corridor/plan_context.hpp"

#include <cmath>

namespace korvane::environment {

namespace {

constexpr double kSlowest = 60.0;  // km/h: collector-distributor roads and slip roads

}  // namespace

double corridor_height_at(const PlanContext& ctx, double d) {
  return CorridorSpec::height_at(ctx.spec, ctx.alignment.profile, d);
}

double piece_speed(const PlanContext& ctx, const Carriageway& c) {
  const double v = ctx.spec.standard.design_speed;
  // With a design speed of 100 a collector-distributor road gets 60 and other carriageways 100; 50
  // stays 50 on both.
  return c.cd ? std::fmin(v, kSlowest) : v;
}

double slip_speed(const PlanContext& ctx) {
  return std::fmin(ctx.spec.standard.design_speed, kSlowest);
}

bool inner_on_right(const PlanContext& ctx) {
  return ctx.handedness == core::Handedness::LeftHand;
}

}  // namespace korvane::environment
