#include "corridors/ramps/trumpet_loop_side.hpp"

#include <cmath>
#include <numbers>

#include "corridors/ramps/loop_clearance.hpp"

namespace korvane::environment {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTerminalBeyond = 11.0;  // of the stem beyond the crossing structure
constexpr double kTerminalGap = 10.0;     // between the stem and where the ramps meet
constexpr double kEdgeClearance = 0.5;
constexpr double kRunOut = 12.0;        // straight run of the on ramp, and to a nose
constexpr double kLoopClearance = 2.0;  // beyond the loop's lane centre line
constexpr double kSearchLength = 5000.0;
constexpr double kFirstTurnRadius = 57.75;

}  // namespace

support::Result<LoopSide, CorridorError> trumpet_loop_side(const QuadrantSite& site,
                                                           double structure_half) {
  const double r_loop = loop_centre_radius(site);
  const double r_slip = slip_centre_radius(site);
  const double e = site.edge_offset + kEdgeClearance;
  const double x_b = -cleared_half_width(site.cross_half_before);
  const double x_c = cleared_half_width(site.cross_half_after) + r_loop;
  const double d = std::fmax(
      std::fmax(structure_half + kTerminalBeyond + kTerminalGap, site.edge_offset + 32.75),
      site.edge_offset + 50.75);

  PlanPath loop = PlanPath::start({x_c, e}, 0);
  loop = PlanPath::arc(std::move(loop), r_loop, kPi / 2);
  loop = PlanPath::straight(std::move(loop), d - e - r_loop);
  loop = PlanPath::arc(std::move(loop), r_loop, kPi / 2);
  loop = PlanPath::arc(std::move(loop), r_loop, kPi / 2);

  // The line of the loop's arc centres the on ramp must keep clear of. Counted rather than
  // summed, so that a radius too large to step from still ends.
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
    side.ramps.push_back(InterchangeRamp{"loop", std::move(loop), loop_station, false, false, {}, {}, r_loop});
    side.ramps.push_back(InterchangeRamp{"on", std::move(on), on_station, false, true, {}, {}, 0});
    side.terminals.push_back(
        RampTerminal{{{"on", true, false}, {"loop", false, true}}, "stem", d - kTerminalGap, true});
    return side;
  }
  return support::fail(
      CorridorError::message_text("the on ramp of a trumpet cannot clear its loop within 5000 m"));
}

}  // namespace korvane::environment
