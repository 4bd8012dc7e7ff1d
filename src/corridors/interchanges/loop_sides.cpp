#include "corridors/interchanges/loop_sides.hpp"

#include <cmath>

#include "core/geometry/width_profile.hpp"
#include "corridors/ramps/cloverleaf_quadrant.hpp"
#include "corridors/ramps/trumpet_loop_side.hpp"
#include "corridors/ramps/trumpet_slip_roads.hpp"

namespace korvane::environment {

namespace {

constexpr double kRampWidth = 5.25;
constexpr double kLaneOffset = 2.25;
constexpr double kSlipRadius = 60.0;
constexpr double kLoopRadius = 30.0;
constexpr double kOrientation = 5.0;      // m out, where the crossroad's direction is read
constexpr double kTerminalBeyond = 11.0;  // from the crossing structure's end
constexpr double kOpenMeet = 72.75;  // beyond the edge, the least meeting of a trumpet's slip roads
constexpr double kTerminalGap = 10.0;  // between a terminal and where its ramps meet the crossroad

double half_width(const InterchangeSpec& spec, core::Direction direction) {
  double sum = 0;
  for (const core::LaneSpec& lane : spec.crossroad_lanes) {
    if (lane.direction == direction) sum += core::WidthProfile::width_at(lane.width, 0);
  }
  return sum;
}

QuadrantSite site_of(const PlanContext& ctx, const InterchangeCrossing& x,
                     const CrossroadProfile& profile, core::Side side) {
  const InterchangeSpec& spec = *x.spec;
  const double forward = half_width(spec, core::Direction::Forward);
  const double backward = half_width(spec, core::Direction::Backward);
  const auto out = station_at_offset(x, side == core::Side::Left ? kOrientation : -kOrientation);
  const bool outward = out && *out > x.t;
  QuadrantSite site;
  site.edge_offset = ctx.edge;
  site.ramp_width = kRampWidth;
  site.lane_offset = kLaneOffset;
  site.slip_radius = kSlipRadius;
  site.loop_radius = kLoopRadius;
  site.cross_half_before = outward ? forward : backward;
  site.cross_half_after = outward ? backward : forward;
  site.least_terminal = profile.half_length + kTerminalBeyond;
  site.terminal = spec.terminal;
  site.reach = spec.reach;
  return site;
}

// The side of a trumpet the crossroad runs on beyond the motorway.
support::Result<LoopSide, CorridorError> open_side(const PlanContext& ctx,
                                                   const InterchangeSpec& spec,
                                                   const QuadrantSite& site) {
  const double least_meet =
      std::fmax(std::fmax(site.terminal, site.least_terminal), ctx.edge + kOpenMeet) - kTerminalGap;
  auto roads = trumpet_slip_roads(site, least_meet);
  if (!roads) return support::fail(named_refusal(spec, roads.error()));
  LoopSide side;
  side.ramps = {std::move(roads->off), std::move(roads->on)};
  side.terminals.push_back(RampTerminal{
      {{"off", true, true}, {"on", false, false}}, "near", roads->meet + kTerminalGap, false});
  return side;
}

}  // namespace

support::Result<std::vector<LoopSide>, CorridorError> loop_sides(const PlanContext& ctx,
                                                                 const InterchangeCrossing& x,
                                                                 const CrossroadProfile& profile) {
  const InterchangeSpec& spec = *x.spec;
  const core::Side loop_on = spec.side.value_or(core::Side::Left);
  std::vector<LoopSide> sides;
  for (const core::Side side : {core::Side::Left, core::Side::Right}) {
    const QuadrantSite site = site_of(ctx, x, profile, side);
    support::Result<LoopSide, CorridorError> laid = LoopSide{};
    if (spec.kind == InterchangeKind::Cloverleaf) {
      laid = cloverleaf_quadrant(site);
      if (!laid) return support::fail(named_refusal(spec, laid.error()));
    } else if (side != loop_on) {
      laid = open_side(ctx, spec, site);
    } else {
      laid = trumpet_loop_side(site, profile.half_length);
      if (!laid) return support::fail(named_refusal(spec, laid.error()));
    }
    if (!laid) return support::fail(std::move(laid).error());
    laid->side = side;
    sides.push_back(std::move(laid).value());
  }
  return sides;
}

}  // namespace korvane::environment
