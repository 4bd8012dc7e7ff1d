/*
 * Turns the plan layout of a stack into graded ramps for one reach, and tells a layout that needs
 * a longer reach from one that is refused. stack_ramps supplies the ramps with heights at their
 * ends; deck_base finds one common level from their plan positions, and then grade_direct or
 * grade_flyover writes the heights ramp by ramp. MoreRoom is an ordinary result, while an error
 * ends the attempt. The branch's length is tested last, so a layout that asks for more room does
 * so before that refusal can arise.
 */
#include "corridors/ramps/stack_flyovers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "corridors/ramps/plan_crossing.hpp"
#include "corridors/ramps/ramp_heights.hpp"
#include "corridors/ramps/stack_ramps.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

using core::Point3;

constexpr double kNear = 300.0;         // m from the crossing a deck is looked for
constexpr double kOverClearance = 3.0;  // beyond a motorway's outer edge
constexpr double kDeckRunOut = 25.0;    // of a deck beyond what it passes over
constexpr double kFlyoverGrade = 0.06;
constexpr double kBranchRoom = 40.0;  // beyond a branch nose: its junction and a piece

double plan_distance(const Point3& p, core::PlanPoint o) {
  return std::hypot(p.x - o.x, p.y - o.y);
}

// Whether the point lies over the line's carriageways, and the line's station there.
std::optional<double> over(const StackSite& site, const StackLine& line, const Point3& p) {
  const StationOffset near = line.index->nearest({p.x, p.y});
  if (std::fabs(near.offset) < site.edge + kOverClearance) return near.station;
  return std::nullopt;
}

bool over_either(const StackSite& site, const Point3& p) {
  // The optionals are tested, not the stations in them, so a point over station 0 still counts.
  return plan_distance(p, site.origin) <= kNear &&
         (over(site, site.corridor, p) || over(site, site.branch, p));
}

// The level under the lower flyovers' decks: the corridor's highest point round the crossing
// a level up, or the branch's, which stands a level up already.
double deck_base(const StackSite& site, const std::vector<StackRamp>& ramps) {
  // With h_main 50 and a level step of 6 the base starts at 56; a corridor height of 51 under a
  // flyover raises it to 57, and a branch height of 58 raises it to 58.
  double deck = site.h_main + site.level_step;
  for (const StackRamp& ramp : ramps) {
    if (!ramp.flyover) continue;
    for (const Point3& p : ramp.points) {
      if (!(plan_distance(p, site.origin) <= kNear)) continue;
      if (const auto s = over(site, site.corridor, p)) {
        deck = std::fmax(deck, site.corridor.height(*s) + site.level_step);
      }
      if (const auto s = over(site, site.branch, p)) {
        deck = std::fmax(deck, site.branch.height(*s));
      }
    }
  }
  return deck;
}

// Heights linear in plan length; false when steeper than the standard allows.
bool grade_direct(const StackSite& site, StackRamp& ramp) {
  const std::vector<double> stations = plan_stations(ramp.points);
  const double length = stations.back();
  const double z0 = ramp.points.front().z;
  const double z1 = ramp.points.back().z;
  // Tested before a height is written, so a ramp that is too steep is left as it was laid.
  if (std::fabs(z1 - z0) / length > site.ramp_standard.max_grade) return false;
  for (std::size_t k = 0; k < ramp.points.size(); ++k) {
    ramp.points[k].z = z0 + (z1 - z0) * stations[k] / length;
  }
  return true;
}

enum class Graded { Done, MoreRoom };

support::Result<Graded, CorridorError> grade_flyover(const StackSite& site,
                                                     std::vector<StackRamp>& ramps,
                                                     std::size_t index, double deck) {
  StackRamp& ramp = ramps[index];
  const std::vector<double> stations = plan_stations(ramp.points);
  // The range starts inverted and stays so when no station is taken, which the test after the
  // loops turns into a refusal.
  double least = std::numeric_limits<double>::infinity();
  double greatest = -least;
  const auto take = [&](double s) {
    least = std::fmin(least, s);
    greatest = std::fmax(greatest, s);
  };
  for (std::size_t k = 0; k < ramp.points.size(); ++k) {
    if (over_either(site, ramp.points[k])) take(stations[k]);
  }
  for (std::size_t other = 0; other < ramps.size(); ++other) {
    if (other == index) continue;
    // Crossings with other ramps, direct ones included, widen the deck too, and the 300 m limit
    // does not apply to them.
    if (const auto crossing = first_plan_crossing(ramp.points, ramps[other].points)) {
      take(crossing->station_a);
    }
  }
  if (!(least <= greatest)) {
    return support::fail(CorridorError::message_text(
        support::format("{}: a flyover of the stack crosses neither motorway", site.name)));
  }
  // Stations taken from 180 to 320 give a deck from 155 to 345.
  ramp.deck_from = least - kDeckRunOut;
  ramp.deck_to = greatest + kDeckRunOut;
  // An on flyover lies one level above the base and an off flyover two, which keeps their decks a
  // level step apart: with a base of 58 and a step of 6, at 64 and 70.
  const double levels = ramp.on ? 1 : 2;
  auto heights =
      ramp_heights(stations, ramp.points.front().z, deck + levels * site.level_step, ramp.deck_from,
                   ramp.deck_to, ramp.points.back().z, site.ramp_standard.crest_radius);
  if (!heights) return support::fail(std::move(heights).error());
  const double steepest = std::fmax(std::fabs(heights->grade_up), std::fabs(heights->grade_down));
  // A steep side or an empty profile may be cured by a longer reach, so neither is an error; the
  // ramp's heights are still untouched here.
  if (steepest > kFlyoverGrade || heights->heights.empty()) return Graded::MoreRoom;
  for (std::size_t k = 0; k < ramp.points.size() && k < heights->heights.size(); ++k) {
    ramp.points[k].z = heights->heights[k];
  }
  return Graded::Done;
}

}  // namespace

support::Result<StackLayout, CorridorError> stack_flyovers(const StackSite& site, double reach) {
  auto laid = stack_ramps(site, reach);
  if (!laid) return StackLayout{MoreRoom{}};
  std::vector<StackRamp> ramps = std::move(*laid);

  // Computed once for the whole stack, so the flyovers share the same base whatever order they are
  // graded in.
  const double deck = deck_base(site, ramps);
  for (std::size_t k = 0; k < ramps.size(); ++k) {
    if (!ramps[k].flyover) {
      if (!grade_direct(site, ramps[k])) return StackLayout{MoreRoom{}};
      continue;
    }
    auto graded = grade_flyover(site, ramps, k, deck);
    if (!graded) return support::fail(std::move(graded).error());
    if (*graded == Graded::MoreRoom) return StackLayout{MoreRoom{}};
  }

  // The branch must hold the direct ramps' noses on both sides of the crossing, and its elevated
  // stretch. A run-out of 480 with a reach of 200 needs 720 m, so a crossing at branch station 700
  // is refused.
  const double need = std::fmax(site.measures.run_out + reach + kBranchRoom, site.lift_half_length);
  const double branch_length = SampledLine::length(*site.branch.line);
  if (need > site.branch_station || need > branch_length - site.branch_station) {
    return support::fail(CorridorError::message_text(support::format(
        "{}: the crossroad of a stack needs to reach {:.0} m each side of the corridor", site.name,
        need)));
  }
  return StackLayout{std::move(ramps)};
}

}  // namespace korvane::environment
