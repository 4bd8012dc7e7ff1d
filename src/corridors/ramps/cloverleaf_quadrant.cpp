#include "corridors/ramps/cloverleaf_quadrant.hpp"

#include <cmath>
#include <numbers>

#include "corridors/ramps/loop_clearance.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

using core::PlanPoint;

constexpr double kPi = std::numbers::pi;
constexpr double kTerminalGap = 10.0;     // from a terminal to where a loop meets the crossroad
constexpr double kOuterClearance = 30.0;  // least gap between the inner and the outer terminal
constexpr double kLoopClearance = 2.0;    // beyond the loop's lane centre line
constexpr double kSearchLength = 5000.0;
constexpr double kNoseRunOut = 12.0;  // from a ramp's end to its nose along the carriageway
constexpr double kRoom = 120.0;       // beyond the outermost nose, within the reach
constexpr double kCdEnd = 10.0;       // from the reach to the collector-distributor road's end

// The outer slip road towards the crossroad before it (`off`) or from the crossroad after
// it, meeting the crossroad at w: two eighth turns joined by a straight at 45 degrees.
PlanPath slip_road(double radius, PlanPoint start, double heading, double straight) {
  PlanPath path = PlanPath::start(start, heading);
  path = PlanPath::arc(std::move(path), radius, kPi / 4);
  path = PlanPath::straight(std::move(path), straight);
  return PlanPath::arc(std::move(path), radius, kPi / 4);
}

InterchangeRamp ramp(const char* suffix, PlanPath path, double station, bool on,
                     double loop_radius = 0) {
  return InterchangeRamp{suffix, std::move(path), station, true, on, {}, {}, loop_radius};
}

}  // namespace

support::Result<LoopSide, CorridorError> cloverleaf_quadrant(const QuadrantSite& site) {
  const double r_loop = loop_centre_radius(site);
  const double r_slip = slip_centre_radius(site);
  const double before = cleared_half_width(site.cross_half_before);
  const double after = cleared_half_width(site.cross_half_after);

  // The line along which ramps leave and join the collector-distributor road.
  const double y0 = site.edge_offset + site.ramp_width + 3.5;
  const double inner = std::fmax(site.least_terminal, r_loop + y0 - kTerminalGap);
  const double yt = inner + kTerminalGap;
  const double straight = yt - y0 - r_loop;

  PlanPath loop_on = PlanPath::start({-before, yt}, kPi / 2);
  loop_on = PlanPath::arc(std::move(loop_on), r_loop, kPi / 2);
  loop_on = PlanPath::arc(std::move(loop_on), r_loop, kPi / 2);
  loop_on = PlanPath::straight(std::move(loop_on), straight);
  loop_on = PlanPath::arc(std::move(loop_on), r_loop, kPi / 2);

  PlanPath loop_off = PlanPath::start({r_loop + after, y0}, 0);
  loop_off = PlanPath::arc(std::move(loop_off), r_loop, kPi / 2);
  loop_off = PlanPath::straight(std::move(loop_off), straight);
  loop_off = PlanPath::arc(std::move(loop_off), r_loop, kPi / 2);
  loop_off = PlanPath::arc(std::move(loop_off), r_loop, kPi / 2);

  // The lines of the loops' arc centres the slip roads must keep clear of.
  const PlanPoint on_centres[] = {{-before - r_loop, yt}, {-before - r_loop, yt - straight}};
  const PlanPoint off_centres[] = {{r_loop + after, r_loop + y0}, {r_loop + after, yt}};
  const double clearance = r_loop + kLoopClearance;

  // Counted rather than summed, so that a start too large to step from still ends.
  const double w0 = std::fmax(y0 + r_slip, inner + kOuterClearance);
  const auto steps = static_cast<int>(kSearchLength);
  for (int k = 0; k <= steps; ++k) {
    const double w = w0 + k;
    const double diagonal = (w - y0 - r_slip) * std::numbers::sqrt2;
    PlanPath off = slip_road(r_slip, {-before - (w - y0), y0}, 0, diagonal);
    if (!(loop_clearance(off.points, on_centres[0], on_centres[1]) >= clearance)) continue;
    PlanPath on = slip_road(r_slip, {after, w}, 3 * kPi / 2, diagonal);
    if (!(loop_clearance(on.points, off_centres[0], off_centres[1]) >= clearance)) continue;

    const double off_station = off.points.front().x - kNoseRunOut;
    const double on_station = on.points.back().x + kNoseRunOut;
    const double need = std::ceil(std::fmax(on_station, -off_station) + kRoom);
    if (need > site.reach) {
      return support::fail(CorridorError::message_text(support::format(
          "the collector\u2013distributor roads of a cloverleaf need the room of a reach of "
          "{:.0} m or more",
          need)));
    }
    const double loop_on_station = loop_on.points.back().x + kNoseRunOut;
    const double loop_off_station = loop_off.points.front().x - kNoseRunOut;

    LoopSide side;
    side.cd_range = StationRange{kCdEnd - site.reach, site.reach - kCdEnd};
    side.ramps.push_back(ramp("off", std::move(off), off_station, false));
    side.ramps.push_back(ramp("loop_on", std::move(loop_on), loop_on_station, true, r_loop));
    side.ramps.push_back(ramp("loop_off", std::move(loop_off), loop_off_station, false, r_loop));
    side.ramps.push_back(ramp("on", std::move(on), on_station, true));
    side.terminals.push_back(
        RampTerminal{{{"loop_on", true, false}, {"loop_off", false, true}}, "inner", inner, false});
    side.terminals.push_back(
        RampTerminal{{{"off", true, true}, {"on", false, false}}, "outer", w + 10, false});
    return side;
  }
  return support::fail(CorridorError::message_text(
      "the slip roads of a cloverleaf cannot clear its loops within 5000 m"));
}

}  // namespace korvane::environment
