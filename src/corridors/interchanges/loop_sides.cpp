/*
 * Lays out the left and right sides of a trumpet or cloverleaf one after the other. For each side,
 * site_of gathers the measurements, and lay_side checks whether the side's frame matches the real
 * carriageway and crossroad. Where it does, the plain layouts serve; otherwise the fitted ones
 * work on the real lines. Either way the result is a LoopSide of ramps and terminals, tagged with
 * its side at the end.
 */
#include "corridors/interchanges/loop_sides.hpp"

#include <cmath>
#include <string>

#include "core/geometry/width_profile.hpp"
#include "corridors/interchanges/real_side.hpp"
#include "corridors/ramps/cloverleaf_quadrant.hpp"
#include "corridors/ramps/fitted_sides.hpp"
#include "corridors/ramps/trumpet_loop_side.hpp"
#include "corridors/ramps/trumpet_slip_roads.hpp"
#include "support/format.hpp"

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

// Counts all lanes of the direction, whatever their type, at the width their profile has at 0:
// lanes of 3.5, 3.5 and 2 give 9.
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
  // If the crossroad stops short of 5 m on this side, there is no station and the side counts as
  // not outward.
  const bool outward = out && *out > x.t;
  QuadrantSite site;
  site.edge_offset = ctx.edge;
  site.ramp_width = kRampWidth;
  site.lane_offset = kLaneOffset;
  site.slip_radius = kSlipRadius;
  site.loop_radius = kLoopRadius;
  // The halves swap between the sides. With 9 m of forward and 7 m of backward lanes, the side
  // where the crossroad runs outward gets 9 before and 7 after, the other 7 and 9.
  site.cross_half_before = outward ? forward : backward;
  site.cross_half_after = outward ? backward : forward;
  site.least_terminal = profile.half_length + kTerminalBeyond;
  site.terminal = spec.terminal;
  site.reach = spec.reach;
  return site;
}

double least_meet(const PlanContext& ctx, const QuadrantSite& site) {
  // With a requested terminal of 60, a least of 31 and an edge at 14.25, the largest is 87 and the
  // meeting 77. open_side adds 10 m again to place the terminal.
  return std::fmax(std::fmax(site.terminal, site.least_terminal), ctx.edge + kOpenMeet) -
         kTerminalGap;
}

// The side of a trumpet the crossroad runs on beyond the motorway.
LoopSide open_side(TrumpetSlipRoads roads) {
  LoopSide side;
  side.ramps = {std::move(roads.off), std::move(roads.on)};
  // The arms' suffixes must match those of the two ramps, since movements and slip requests each
  // build the ramp's name from them.
  side.terminals.push_back(RampTerminal{
      {{"off", true, true}, {"on", false, false}}, "near", roads.meet + kTerminalGap, false});
  return side;
}

// What a layout that cannot be made says: the interchange, the skew and any curve.
SideWords side_words(const PlanContext& ctx, const InterchangeCrossing& x) {
  const InterchangeSpec& spec = *x.spec;
  const char* kind = spec.kind == InterchangeKind::Cloverleaf ? "cloverleaf" : "trumpet";
  std::string where = support::format("the crossroad crosses the corridor {:.1}\u00b0 off square",
                                      skew_degrees(x));
  const double radius = curve_radius(ctx, x);
  if (std::isfinite(radius)) where += support::format(" on a curve of {:.0} m", radius);
  return {spec.name, support::format("the {} cannot be laid out where {}", kind, where)};
}

// The side laid out in its frame where the frame is the real geometry, else on the real
// carriageway and crossroad. Refusals come with the interchange's name.
support::Result<LoopSide, CorridorError> lay_side(const PlanContext& ctx,
                                                  const InterchangeCrossing& x,
                                                  const CrossroadProfile& profile,
                                                  const QuadrantSite& site, core::Side side) {
  const InterchangeSpec& spec = *x.spec;
  const RealSide real = real_side(ctx, x, side);
  const bool cloverleaf = spec.kind == InterchangeKind::Cloverleaf;
  // A trumpet with no side given has its loop on the left; for a cloverleaf this value plays no
  // part.
  const bool loop_side = side == spec.side.value_or(core::Side::Left);
  if (frame_fits(real, site)) {
    support::Result<LoopSide, CorridorError> laid = LoopSide{};
    if (cloverleaf) {
      laid = cloverleaf_quadrant(site);
    } else if (loop_side) {
      laid = trumpet_loop_side(site, profile.half_length);
    } else {
      auto roads = trumpet_slip_roads(site, least_meet(ctx, site));
      // The plain layouts refuse without the interchange's name, so it is added here. The fitted
      // ones receive it in `words`, and their refusals pass unchanged.
      if (!roads) return support::fail(named_refusal(spec, roads.error()));
      laid = open_side(std::move(roads).value());
    }
    if (!laid) return support::fail(named_refusal(spec, laid.error()));
    return laid;
  }
  const SideWords words = side_words(ctx, x);
  if (cloverleaf) return fitted_cloverleaf_quadrant(site, real, words);
  if (loop_side) return fitted_trumpet_loop_side(site, profile.half_length, real, words);
  auto roads = fitted_trumpet_slip_roads(site, least_meet(ctx, site), real, words);
  if (!roads) return support::fail(std::move(roads).error());
  return open_side(std::move(roads).value());
}

}  // namespace

support::Result<std::vector<LoopSide>, CorridorError> loop_sides(const PlanContext& ctx,
                                                                 const InterchangeCrossing& x,
                                                                 const CrossroadProfile& profile) {
  std::vector<LoopSide> sides;
  for (const core::Side side : {core::Side::Left, core::Side::Right}) {
    auto laid = lay_side(ctx, x, profile, site_of(ctx, x, profile, side), side);
    if (!laid) return support::fail(std::move(laid).error());
    // assemble_loop_interchange finds a terminal's side by this field, so it must be set before
    // the side is stored.
    laid->side = side;
    sides.push_back(std::move(laid).value());
  }
  return sides;
}

}  // namespace korvane::environment
