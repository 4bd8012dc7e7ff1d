/*
 * Works out the off and on slip roads of one motorway side in two steps. The first settles two
 * numbers, the line y = run beside the carriageway and the distance meet where the crossroad is
 * reached, and refuses too short a reach. The second calls it, checks the size of the straights
 * and draws both paths from those numbers.
 */
#include "corridors/ramps/trumpet_slip_roads.hpp"

#include <cmath>
#include <numbers>

#include "corridors/plan/plan_limits.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEdgeClearance = 0.5;  // of the slip roads' line beyond the carriageway
constexpr double kNoseRunOut = 12.0;
constexpr double kSpareShare = 0.1;  // of the spare reach taken to move the line out
constexpr double kMostShift = 30.0;
constexpr double kStraightStep = 5.0;  // as PlanPath::straight lays its vertices

}  // namespace

support::Result<SlipRoadMeeting, CorridorError> slip_road_meeting(const QuadrantSite& site,
                                                                  double least_meet) {
  const double r_slip = slip_centre_radius(site);
  const double before = cleared_half_width(site.cross_half_before);
  const double after = cleared_half_width(site.cross_half_after);
  // With a wider half of 10 m and a slip radius of 62 m, 10 + 12 + 62 gives 84 m. Rounding up
  // before the test makes the figure in the refusal one that would pass.
  const double need = std::ceil(std::fmax(before, after) + kNoseRunOut + r_slip);
  if (need > site.reach) {
    return support::fail(CorridorError::message_text(
        support::format("the slip roads need the room of a reach of {:.0} m or more", need)));
  }
  // A spare reach of 100 m moves the line out by 10 m; from 300 m on the shift stays at 30 m.
  const double run =
      site.edge_offset + kEdgeClearance + std::fmin((site.reach - need) * kSpareShare, kMostShift);
  // Taking the larger keeps the straight, meet - run - r_slip, from falling below zero.
  return SlipRoadMeeting{run, std::fmax(least_meet, r_slip + run)};
}

support::Result<TrumpetSlipRoads, CorridorError> trumpet_slip_roads(const QuadrantSite& site,
                                                                    double least_meet) {
  auto meeting = slip_road_meeting(site, least_meet);
  if (!meeting) return support::fail(std::move(meeting).error());
  const double r_slip = slip_centre_radius(site);
  const double before = cleared_half_width(site.cross_half_before);
  const double after = cleared_half_width(site.cross_half_after);
  const double straight = meeting->meet - meeting->run - r_slip;

  // One count serves both ramps, whose straights are equally long, and it comes before a vertex is
  // laid.
  const std::uint64_t points = line_points(straight, kStraightStep, 1);
  if (points > kMostPlanLinePoints) {
    return support::fail(CorridorError::message_text(
        support::format("a line of the plan would need {} points, more than the limit of {}",
                        points, kMostPlanLinePoints)));
  }

  PlanPath off = PlanPath::start({-before - r_slip, meeting->run}, 0);
  off = PlanPath::arc(std::move(off), r_slip, kPi / 2);
  off = PlanPath::straight(std::move(off), straight);

  // Drawn from the crossroad outwards: down the straight, then a left quarter turn that ends
  // heading along x at (after + r_slip, run).
  PlanPath on = PlanPath::start({after, meeting->meet}, 3 * kPi / 2);
  on = PlanPath::straight(std::move(on), straight);
  on = PlanPath::arc(std::move(on), r_slip, kPi / 2);

  return TrumpetSlipRoads{InterchangeRamp{"off", std::move(off), -site.reach, false, false, {}, {}, 0},
                          meeting->meet,
                          InterchangeRamp{"on", std::move(on), site.reach, false, true, {}, {}, 0}};
}

}  // namespace korvane::environment
