#include "environment/corridor/loop_sides.hpp"

#include <cmath>
#include <numbers>

#include "core/geometry/width_profile.hpp"
#include "environment/interchange/cloverleaf_quadrant.hpp"
#include "environment/interchange/loop_clearance.hpp"
#include "environment/interchange/trumpet_slip_roads.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRampWidth = 5.25;
constexpr double kLaneOffset = 2.25;
constexpr double kSlipRadius = 60.0;
constexpr double kLoopRadius = 30.0;
constexpr double kOrientation = 5.0;   // m out, where the crossroad's direction is read
constexpr double kTerminalBeyond = 11.0;  // from the crossing structure's end
constexpr double kOpenMeet = 72.75;    // beyond the edge, the least meeting of a trumpet's slip roads
constexpr double kTerminalGap = 10.0;  // between a terminal and where its ramps meet the crossroad
constexpr double kEdgeClearance = 0.5;
constexpr double kRunOut = 12.0;       // straight run of the on ramp, and to a ramp's nose
constexpr double kLoopClearance = 2.0; // beyond the loop's lane centre line
constexpr double kSearchLength = 5000.0;
constexpr double kFirstTurnRadius = 57.75;  // of the on ramp's turn, widened 1 m at a time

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
      std::fmax(std::fmax(site.terminal, site.least_terminal), ctx.edge + kOpenMeet) -
      kTerminalGap;
  auto roads = trumpet_slip_roads(site, least_meet);
  if (!roads) return support::fail(named_refusal(spec, roads.error()));
  LoopSide side;
  side.ramps = {std::move(roads->off), std::move(roads->on)};
  side.terminals.push_back(RampTerminal{{{"off", true, true}, {"on", false, false}}, "near",
                                        roads->meet + kTerminalGap, false});
  return side;
}

// The side a trumpet's crossroad stops on: the loop, and the on ramp turning round it.
support::Result<LoopSide, CorridorError> loop_side(const PlanContext& ctx,
                                                   const InterchangeSpec& spec,
                                                   const QuadrantSite& site,
                                                   double half_length) {
  const double r_loop = loop_centre_radius(site);
  const double r_slip = slip_centre_radius(site);
  const double e = ctx.edge + kEdgeClearance;
  const double x_b = -cleared_half_width(site.cross_half_before);
  const double x_c = cleared_half_width(site.cross_half_after) + r_loop;
  // Where the loop and the on ramp meet the crossroad: beyond the crossing structure and
  // clear of the loop's first turn.
  const double d = std::fmax(std::fmax(half_length + kTerminalBeyond + kTerminalGap,
                                       ctx.edge + 32.75),
                             ctx.edge + 50.75);

  PlanPath loop = PlanPath::start({x_c, e}, 0);
  loop = PlanPath::arc(std::move(loop), r_loop, kPi / 2);
  loop = PlanPath::straight(std::move(loop), d - e - r_loop);
  loop = PlanPath::arc(std::move(loop), r_loop, kPi / 2);
  loop = PlanPath::arc(std::move(loop), r_loop, kPi / 2);

  // The line of the loop's arc centres the on ramp must keep clear of.
  const core::PlanPoint centres[] = {{x_c, e + r_loop}, {x_c, d}};
  const auto steps = static_cast<int>(kSearchLength);
  for (int k = 0; k <= steps; ++k) {
    const double r = kFirstTurnRadius + k;
    PlanPath on = PlanPath::start({x_b, d}, kPi / 2);
    on = PlanPath::straight(std::move(on), kRunOut);
    on = PlanPath::arc(std::move(on), r, -kPi);
    on = PlanPath::straight(std::move(on), kRunOut + d - e - r_slip);
    on = PlanPath::arc(std::move(on), r_slip, kPi / 2);
    if (!(loop_clearance(on.points, centres[0], centres[1]) >= r_loop + kLoopClearance)) continue;

    LoopSide side;
    const double loop_station = loop.points.front().x - kRunOut;
    const double on_station = on.points.back().x + kRunOut;
    side.ramps.push_back(InterchangeRamp{"loop", std::move(loop), loop_station, false, false});
    side.ramps.push_back(InterchangeRamp{"on", std::move(on), on_station, false, true});
    side.terminals.push_back(RampTerminal{{{"on", true, false}, {"loop", false, true}}, "stem",
                                          d - kTerminalGap, true});
    return side;
  }
  return support::fail(CorridorError::message_text(support::format(
      "{}: the on ramp of a trumpet cannot clear its loop within 5000 m", spec.name)));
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
      laid = loop_side(ctx, spec, site, profile.half_length);
    }
    if (!laid) return support::fail(std::move(laid).error());
    laid->side = side;
    sides.push_back(std::move(laid).value());
  }
  return sides;
}

}  // namespace korvane::environment
