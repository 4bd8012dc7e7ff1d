/*
 * Lays the ramps of one cloverleaf or trumpet side on the real carriageway and crossroad, and
 * samples whether the frame's straight lines would do instead. Each layout takes ramp ends from
 * crossroad_end, describes a ramp as turns that depend on the motorway heading plus one free
 * straight, and lets fit_ramp solve that straight. Straights that come out too short move the
 * crossroad ends outward and the fit is repeated. Ramps must then clear the loops, if the layout
 * has them, and the crossroad before the result is assembled.
 */
#include "corridors/ramps/fitted_sides.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>

#include "corridors/ramps/loop_clearance.hpp"
#include "corridors/ramps/ramp_connector.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::environment {

using core::PlanPoint;
using support::format;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTerminalGap = 10.0;     // between a terminal and where its ramps meet
constexpr double kOuterClearance = 30.0;  // between a cloverleaf's inner and outer terminal
constexpr double kLoopClearance = 2.0;    // beyond the loop's lane centre line
constexpr int kSearchSteps = 5000;        // of 1 m, for the slip roads and the on ramp's turn
constexpr double kNoseRunOut = 12.0;      // from a ramp's end to its nose
constexpr double kRoom = 120.0;           // beyond the outermost nose, within the reach
constexpr double kCdEnd = 10.0;           // from the reach to the collector road's end
// Taking kNoseHalf off for each of two neighbouring noses leaves 50 - 10 - 10 = 30 m between their
// slip roads.
constexpr double kLeastNoseGap = 50.0;
constexpr double kNoseHalf = 10.0;            // from a nose to where its slip road meets the line
constexpr double kMostNoseDeflection = 3.5;  // degrees at a vertex of a nose's connector    // two noses of one carriageway: a 30 m piece between
constexpr double kEdgeClearance = 0.5;
constexpr double kFirstTurnRadius = 57.75;
constexpr double kTerminalBeyond = 11.0;
constexpr double kMostGrowth = 200.0;  // m a terminal may move out for its ramps
// The shortest straight a fitted ramp is drawn with between its turns: a shorter one leaves
// chords too short for the turns either side to be rounded at their radius.
constexpr double kLeastStraight = 4.0;
constexpr double kFits = 1e-6;         // m between the frame's lines and the real ones
constexpr double kFitsHeading = 1e-9;  // rad
constexpr double kFitsStep = 5.0;
constexpr double kFitsMargin = 20.0;
constexpr double kCrossroadSlack = 0.01;  // a ramp nearer the crossroad's axis than its end

CorridorError refuse(const SideWords& words, std::string_view why) {
  return CorridorError::message_text(format("{}: {}: {}", words.name, words.cannot, why));
}

// For texts that already tell the whole failure; refuse() puts words.cannot between the name and
// the reason.
CorridorError named(const SideWords& words, std::string_view text) {
  return CorridorError::message_text(format("{}: {}", words.name, text));
}

// The pose a ramp arrives at the crossroad with, heading inward along it.
Pose inward(const RealSide::CrossroadEnd& end) {
  // crossroad_end gives headings outward, while fit_ramp wants the heading of travel, so ramps
  // that run towards the centre line at the crossroad need half a turn added. The sum may pass a
  // full turn; the turns derived from it go through wrap_from.
  Pose pose = end.pose;
  pose.heading += kPi;
  return pose;
}

// `station` is the nose's place along the carriageway counted from the crossing, not that of the
// ramp's own end, while `end` supplies the station along the crossroad.
InterchangeRamp fitted(const char* suffix, const FittedRamp& f, double station, bool cd,
                       bool on, const RealSide::CrossroadEnd& end, double loop_radius = 0) {
  InterchangeRamp ramp{suffix, f.path, station, cd, on, {}, {}, loop_radius};
  ramp.start_heading = f.start_heading;
  ramp.crossroad_station = end.station;
  return ramp;
}

// Whether every point keeps at least `least` from the crossroad's axis out to `distance`.
bool clear_of_crossroad(const RealSide& real, const PlanPath& path, double distance,
                        double least) {
  // A ramp's own crossroad end lies just its half width from the axis, so without the slack
  // rounding alone could put it below `least`.
  return std::all_of(path.points.begin(), path.points.end(), [&](PlanPoint p) {
    return real.crossroad_gap(p, distance) >= least - kCrossroadSlack;
  });
}

// Consecutive arcs of one radius and one direction share a centre, so a loop's first and last
// centres span the whole line its arcs turn about. The loop must have been drawn: a fit with a
// negative straight has no centres, and front() would be undefined.
double segment_clearance(const FittedRamp& ramp, const FittedRamp& loop) {
  return loop_clearance(ramp.path.points, loop.centres.front(), loop.centres.back());
}

// The least gap between consecutive stations, in order; negative when out of order.
double least_gap(std::initializer_list<double> stations) {
  // Stations -200, -60, 55 and 210 lie 140, 115 and 155 apart and give 115; with the middle two
  // swapped the result is -115.
  double least = std::numeric_limits<double>::infinity();
  const double* previous = nullptr;
  for (const double& s : stations) {
    if (previous) least = std::fmin(least, s - *previous);
    previous = &s;
  }
  return least;
}

// Where a nose's slip road meets the line `y` out, `x` along the carriageway from the
// crossing: on the line, along it.
Pose nose_pose(const RealSide& real, double x, double y) {
  const double d = real.station_at(x);
  const PlanPoint p = real.line_point(d, y);
  return {p.x, p.y, 0, real.line_heading(d)};
}

// The largest turn at a vertex of two lines laid end to end, the second starting on the
// first's last point; degrees.
template <class A, class B>
double joined_deflection(const std::vector<A>& first, const std::vector<B>& second) {
  std::vector<PlanPoint> line;
  line.reserve(first.size() + second.size());
  for (const A& p : first) line.push_back({p.x, p.y});
  // Starts at 1 because the second line's first point repeats the first line's last; a chord of no
  // length has no direction and would show up as a false turn.
  for (std::size_t k = 1; k < second.size(); ++k) line.push_back({second[k].x, second[k].y});
  double most = 0;
  for (std::size_t k = 1; k + 1 < line.size(); ++k) {
    const double a = std::atan2(line[k].y - line[k - 1].y, line[k].x - line[k - 1].x);
    const double b = std::atan2(line[k + 1].y - line[k].y, line[k + 1].x - line[k].x);
    // The remainder folds the difference into half a turn either way, so chords at 179 and -179
    // degrees count as a turn of 2 degrees, not 358.
    most = std::fmax(most, std::fabs(std::remainder(b - a, 2 * kPi)));
  }
  return most * 180 / kPi;
}

}  // namespace

// Compares the carriageway and then the crossroad with the frame's straight lines at 5 m steps.
// The tests are written as !(x <= limit) so that a NaN counts as not fitting.
bool frame_fits(const RealSide& real, const QuadrantSite& site) {
  // The cap bounds the work for a huge reach: 10020 m either way in 5 m steps makes 4009
  // carriageway samples.
  const double reach = std::fmin(site.reach, 1e4) + kFitsMargin;
  const double lines[] = {0.0, site.edge_offset + kEdgeClearance,
                          site.edge_offset + site.ramp_width + 3.5, site.edge_offset + 100};
  for (double x = -reach; x <= reach; x += kFitsStep) {
    const double d = real.station_at(x);
    // No motorway end may lie beyond the corridor's ends, so samples there have no say.
    if (!(d >= real.first && d <= real.last)) continue;
    if (!(std::fabs(real.line_heading(d)) <= kFitsHeading)) return false;
    for (const double y : lines) {
      const PlanPoint p = real.line_point(d, y);
      if (!(std::hypot(p.x - x, p.y - y) <= kFits)) return false;
    }
  }
  const double halves[] = {cleared_half_width(site.cross_half_before),
                           cleared_half_width(site.cross_half_after)};
  for (double distance = kFitsStep; distance <= reach; distance += kFitsStep) {
    for (const bool after : {false, true}) {
      const double half = halves[after ? 1 : 0];
      const auto end = real.crossroad_end(distance, after, half);
      // The crossroad comes no farther out, so there is nothing more to compare, and the samples
      // nearer in have fitted.
      if (!end) return true;
      const double x = after ? half : -half;
      if (!(std::hypot(end->pose.x - x, end->pose.y - distance) <= kFits) ||
          !(std::fabs(end->pose.heading - kPi / 2) <= kFitsHeading)) {
        return false;
      }
    }
  }
  return true;
}

support::Result<LoopSide, CorridorError> fitted_cloverleaf_quadrant(const QuadrantSite& site,
                                                                    const RealSide& real,
                                                                    const SideWords& words) {
  const double r_loop = loop_centre_radius(site);
  const double r_slip = slip_centre_radius(site);
  const double before = cleared_half_width(site.cross_half_before);
  const double after = cleared_half_width(site.cross_half_after);
  const double y0 = site.edge_offset + site.ramp_width + 3.5;
  // One limit serves the ramps on both sides of the crossroad, so it is the smaller half; the
  // larger would refuse the end of a ramp on the narrower side.
  const double least = std::fmin(before, after);

  // The loops, from the inner terminal down to the collector-distributor road; the terminal
  // moves out while a loop's turns alone would take it below that road.
  double inner = std::fmax(site.least_terminal, r_loop + y0 - kTerminalGap);
  const double first_inner = inner;
  FittedRamp loop_on;
  FittedRamp loop_off;
  RealSide::CrossroadEnd on_end;
  RealSide::CrossroadEnd off_end;
  for (;;) {
    const double yt = inner + kTerminalGap;
    KORVANE_TRY_ASSIGN(on_end, real.crossroad_end(yt, false, before));
    KORVANE_TRY_ASSIGN(off_end, real.crossroad_end(yt, true, after));
    const double out = on_end.pose.heading;
    const auto on_pieces = [&](double h) {
      // The last arc is a fixed quarter turn, so the solved straight runs at a right angle to the
      // motorway heading and the top takes up the skew. With h = 0 and out = 90 degrees, top is
      // 270 - 90 = 180. With out = 100 it is 170, in halves of 85, and 100 + 170 + 90 = 360 comes
      // back to h.
      const double top = wrap_from(h + 1.5 * kPi - out, 0);
      return std::vector<RampPiece>{RampPiece::arc(r_loop, top / 2), RampPiece::arc(r_loop, top / 2),
                                    RampPiece::solved(), RampPiece::arc(r_loop, kPi / 2)};
    };
    const Pose arrive = inward(off_end);
    const auto off_pieces = [&](double h) {
      // The same loop travelled the other way, with the quarter turn first: arriving at 270
      // degrees with h = 0 leaves 270 - 90 = 180 for the top.
      const double top = wrap_from(arrive.heading - h - kPi / 2, 0);
      return std::vector<RampPiece>{RampPiece::arc(r_loop, kPi / 2), RampPiece::solved(),
                                    RampPiece::arc(r_loop, top / 2), RampPiece::arc(r_loop, top / 2)};
    };
    // The station guess is where the end lies in the straight frame. The nose run of 12 - 10 = 2 m
    // aims the end at the point where the nose's slip road meets the line.
    const auto on = fit_ramp(real, on_end.pose, true, y0, on_pieces,
                             real.station_at(-before - r_loop),
                             kNoseRunOut - kNoseHalf);
    const auto off = fit_ramp(real, arrive, false, y0, off_pieces,
                              real.station_at(after + r_loop),
                             kNoseRunOut - kNoseHalf);
    if (!on || !off) {
      return support::fail(refuse(words, "its loops cannot be brought to the carriageway"));
    }
    // Both loops share one terminal, so the shorter straight decides. A negative one tells how far
    // the turns overshoot: -3 gives a shortfall of 7.
    const double short_by = kLeastStraight - std::fmin(on->straight, off->straight);
    if (short_by <= 0) {
      loop_on = *on;
      loop_off = *off;
      break;
    }
    // On straight lines each metre outward adds a metre to the straight, so one move is enough;
    // elsewhere the new ends change the turns, and further rounds may be needed. The step is at
    // least 1 m, so the search keeps advancing.
    inner += std::fmax(std::ceil(short_by), 1.0);
    if (inner - first_inner > kMostGrowth) {
      return support::fail(
          refuse(words, "its loops cannot come down to the collector\u2013distributor road"));
    }
  }

  const double clearance = r_loop + kLoopClearance;
  // Two eighth turns alone rise by r_slip, so on straight lines the straight is 0 at w = y0 +
  // r_slip and gains about 1.41 m per step. Starting there, k = 3 with 4.24 m is the first to pass
  // kLeastStraight.
  const double w0 = std::fmax(y0 + r_slip, inner + kOuterClearance);
  for (int k = 0; k <= kSearchSteps; ++k) {
    const double w = w0 + k;
    KORVANE_TRY_ASSIGN(const auto off_meet, real.crossroad_end(w, false, before));
    const double out = off_meet.pose.heading;
    const auto off_pieces = [&](double h) {
      // Wrapped into [-180, 180) degrees, so the ramp takes the shorter way round: out = 90 and h
      // = 0 give two turns of 45.
      const double turn = wrap_from(out - h, -kPi);
      return std::vector<RampPiece>{RampPiece::arc(r_slip, turn / 2), RampPiece::solved(),
                                    RampPiece::arc(r_slip, turn / 2)};
    };
    const auto off = fit_ramp(real, off_meet.pose, false, y0, off_pieces,
                              real.station_at(-before - (w - y0)),
                             kNoseRunOut - kNoseHalf);
    if (!off) return support::fail(refuse(words, "its slip roads cannot be brought to the carriageway"));
    // The length is tested first because a negative straight leaves the path undrawn, with no
    // points to measure. Either shortfall sends the search 1 m farther out.
    if (off->straight < kLeastStraight || !(segment_clearance(*off, loop_on) >= clearance)) {
      continue;
    }

    KORVANE_TRY_ASSIGN(const auto on_meet, real.crossroad_end(w, true, after));
    const Pose leave = inward(on_meet);
    const auto on_pieces = [&](double h) {
      // Leaving at 270 degrees with h = 0 gives -270, which wraps to a left turn of 90.
      const double turn = wrap_from(h - leave.heading, -kPi);
      return std::vector<RampPiece>{RampPiece::arc(r_slip, turn / 2), RampPiece::solved(),
                                    RampPiece::arc(r_slip, turn / 2)};
    };
    const auto on = fit_ramp(real, leave, true, y0, on_pieces, real.station_at(after + w - y0),
                             kNoseRunOut - kNoseHalf);
    if (!on) return support::fail(refuse(words, "its slip roads cannot be brought to the carriageway"));
    if (on->straight < kLeastStraight || !(segment_clearance(*on, loop_off) >= clearance)) {
      continue;
    }

    // An off ramp's nose lies before its motorway end and an on ramp's after it. The fit gives
    // centre-line stations, so they are first counted from the crossing along the carriageway.
    const double off_station = real.relative_station(off->station) - kNoseRunOut;
    const double on_station = real.relative_station(on->station) + kNoseRunOut;
    const double loop_on_station = real.relative_station(loop_on.station) + kNoseRunOut;
    const double loop_off_station = real.relative_station(loop_off.station) - kNoseRunOut;
    // Listed in the order of travel, so a negative gap means that two noses have changed places;
    // the same test refuses it.
    const double gap = least_gap({off_station, loop_on_station, loop_off_station, on_station});
    if (gap < kLeastNoseGap) {
      return support::fail(refuse(
          words, format("its ramps would join the collector\u2013distributor road {:.1} m apart, "
                        "under the {:.0} m two noses need",
                        gap, kLeastNoseGap)));
    }
    // The nose farther from the crossing decides: stations -212.4 and 205 need ceil(212.4 + 120) =
    // 333 m.
    const double need = std::ceil(std::fmax(on_station, -off_station) + kRoom);
    if (need > site.reach) {
      return support::fail(named(
          words, format("the collector\u2013distributor roads of a cloverleaf need the room of a "
                        "reach of {:.0} m or more",
                        need)));
    }
    const double outer = w + kTerminalGap;
    // The loops wait until here because `outer` depends on w. std::as_const gives their addresses
    // the same pointer type as those taken from the const optionals, which a braced list needs.
    for (const FittedRamp* ramp : {&*off, &std::as_const(loop_on), &std::as_const(loop_off), &*on}) {
      if (!clear_of_crossroad(real, ramp->path, outer, least)) {
        return support::fail(refuse(words, "its ramps would cross the crossroad"));
      }
    }

    LoopSide side;
    side.cd_range = StationRange{kCdEnd - site.reach, site.reach - kCdEnd};
    side.ramps.push_back(fitted("off", *off, off_station, true, false, off_meet));
    side.ramps.push_back(fitted("loop_on", loop_on, loop_on_station, true, true, on_end, r_loop));
    side.ramps.push_back(fitted("loop_off", loop_off, loop_off_station, true, false, off_end, r_loop));
    side.ramps.push_back(fitted("on", *on, on_station, true, true, on_meet));
    // The names repeat the suffixes given to the ramps above. The first flag is set for ramps
    // before the crossroad, the second for those that arrive at it.
    side.terminals.push_back(
        RampTerminal{{{"loop_on", true, false}, {"loop_off", false, true}}, "inner", inner, false});
    side.terminals.push_back(
        RampTerminal{{{"off", true, true}, {"on", false, false}}, "outer", outer, false});
    return side;
  }
  return support::fail(
      named(words, "the slip roads of a cloverleaf cannot clear its loops within 5000 m"));
}

support::Result<LoopSide, CorridorError> fitted_trumpet_loop_side(const QuadrantSite& site,
                                                                  double structure_half,
                                                                  const RealSide& real,
                                                                  const SideWords& words) {
  const double r_loop = loop_centre_radius(site);
  const double r_slip = slip_centre_radius(site);
  const double before = cleared_half_width(site.cross_half_before);
  const double after = cleared_half_width(site.cross_half_after);
  const double e = site.edge_offset + kEdgeClearance;
  const double least = std::fmin(before, after);
  const double first_d = std::fmax(
      std::fmax(structure_half + kTerminalBeyond + kTerminalGap, site.edge_offset + 32.75),
      site.edge_offset + 50.75);

  double d = first_d;
  // Each pass fits the loop and then the on ramp for one distance d. They meet the crossroad at
  // the same distance, so a straight too short in either moves d out and both are fitted afresh.
  while (d - first_d <= kMostGrowth) {
    KORVANE_TRY_ASSIGN(const auto loop_end, real.crossroad_end(d, true, after));
    const Pose arrive = inward(loop_end);
    const auto loop_pieces = [&](double h) {
      const double top = wrap_from(arrive.heading - h - kPi / 2, 0);
      return std::vector<RampPiece>{RampPiece::arc(r_loop, kPi / 2), RampPiece::solved(),
                                    RampPiece::arc(r_loop, top / 2), RampPiece::arc(r_loop, top / 2)};
    };
    const auto loop = fit_ramp(real, arrive, false, e, loop_pieces, real.station_at(after + r_loop),
                             kNoseRunOut - kNoseHalf);
    if (!loop) return support::fail(refuse(words, "its loop cannot be brought to the carriageway"));
    if (loop->straight < kLeastStraight) {
      d += std::fmax(std::ceil(kLeastStraight - loop->straight), 1.0);
      continue;
    }

    KORVANE_TRY_ASSIGN(const auto on_end, real.crossroad_end(d, false, before));
    const double out = on_end.pose.heading;
    bool room = true;
    // Widens the first turn a metre at a time until the on ramp passes outside the loop.
    for (int k = 0; k <= kSearchSteps; ++k) {
      const double r = kFirstTurnRadius + k;
      const auto on_pieces = [&](double h) {
        // Wrapped into [-360, 0) degrees, so the first turn is to the right, across the
        // crossroad's line and round the loop. With h = 0 and out = 90 it is -180, and the closing
        // left quarter turn gives 90 - 180 + 90 = 0.
        const double turn = wrap_from(h - kPi / 2 - out, -2 * kPi);
        return std::vector<RampPiece>{RampPiece::straight(kNoseRunOut), RampPiece::arc(r, turn),
                                      RampPiece::solved(), RampPiece::arc(r_slip, kPi / 2)};
      };
      const auto on = fit_ramp(real, on_end.pose, true, e, on_pieces,
                               real.station_at(-before + 2 * r + r_slip),
                             kNoseRunOut - kNoseHalf);
      if (!on) return support::fail(refuse(words, "its on ramp cannot be brought to the carriageway"));
      // On straight lines this straight is d + 12 - e - r_slip whatever r is, so a wider turn
      // would not lengthen it and d moves instead. Clearing `room` keeps the break from being
      // taken for an exhausted search.
      if (on->straight < kLeastStraight) {
        d += std::fmax(std::ceil(kLeastStraight - on->straight), 1.0);
        room = false;
        break;
      }
      if (!(segment_clearance(*on, *loop) >= r_loop + kLoopClearance)) continue;

      // The on ramp crosses the crossroad's line beyond the terminal, so the gap to the axis is
      // measured only as far as `stem`.
      const double stem = d - kTerminalGap;
      if (!clear_of_crossroad(real, loop->path, stem, least) ||
          !clear_of_crossroad(real, on->path, stem, least)) {
        return support::fail(refuse(words, "its ramps would cross the crossroad"));
      }
      LoopSide side;
      side.ramps.push_back(fitted("loop", *loop,
                                  real.relative_station(loop->station) - kNoseRunOut, false,
                                  false, loop_end, r_loop));
      side.ramps.push_back(fitted("on", *on, real.relative_station(on->station) + kNoseRunOut,
                                  false, true, on_end));
      side.terminals.push_back(RampTerminal{
          {{"on", true, false}, {"loop", false, true}}, "stem", stem, true});
      return side;
    }
    // Still set only when every radius was tried and none cleared the loop; after a break the next
    // d gets its turn.
    if (room) {
      return support::fail(
          named(words, "the on ramp of a trumpet cannot clear its loop within 5000 m"));
    }
  }
  return support::fail(refuse(words, "its loop and on ramp find no room beside the crossroad"));
}

support::Result<TrumpetSlipRoads, CorridorError> fitted_trumpet_slip_roads(
    const QuadrantSite& site, double least_meet, const RealSide& real, const SideWords& words) {
  // The meeting is worked out from the site alone and serves as the first try: `run` stays the
  // line of the motorway ends, while `meet` may move out.
  auto meeting = slip_road_meeting(site, least_meet);
  if (!meeting) return support::fail(named(words, meeting.error().message()));
  const double r_slip = slip_centre_radius(site);
  const double before = cleared_half_width(site.cross_half_before);
  const double after = cleared_half_width(site.cross_half_after);
  const double least = std::fmin(before, after);

  double meet = meeting->meet;
  while (meet - meeting->meet <= kMostGrowth) {
    KORVANE_TRY_ASSIGN(const auto off_meet, real.crossroad_end(meet, false, before));
    const double out = off_meet.pose.heading;
    const auto off_pieces = [&](double h) {
      // The whole turn lies at the motorway end, so the straight follows the crossroad's heading
      // and, on straight lines, grows by a metre for each metre added to `meet`.
      return std::vector<RampPiece>{RampPiece::arc(r_slip, wrap_from(out - h, -kPi)),
                                    RampPiece::solved()};
    };
    KORVANE_TRY_ASSIGN(const auto on_meet, real.crossroad_end(meet, true, after));
    const Pose leave = inward(on_meet);
    const auto on_pieces = [&](double h) {
      return std::vector<RampPiece>{RampPiece::solved(),
                                    RampPiece::arc(r_slip, wrap_from(h - leave.heading, -kPi))};
    };
    // No nose run is passed, as the noses lie far off at the reach; the motorway end heads along
    // the carriageway instead of along a chord.
    const auto off = fit_ramp(real, off_meet.pose, false, meeting->run, off_pieces,
                              real.station_at(-before - r_slip));
    const auto on = fit_ramp(real, leave, true, meeting->run, on_pieces,
                             real.station_at(after + r_slip));
    if (!off || !on) {
      return support::fail(refuse(words, "its slip roads cannot be brought to the carriageway"));
    }
    const double short_by = kLeastStraight - std::fmin(off->straight, on->straight);
    if (short_by > 0) {
      meet += std::fmax(std::ceil(short_by), 1.0);
      continue;
    }
    if (!clear_of_crossroad(real, off->path, meet + kTerminalGap, least) ||
        !clear_of_crossroad(real, on->path, meet + kTerminalGap, least)) {
      return support::fail(refuse(words, "its slip roads would cross the crossroad"));
    }
    // The long connectors from the noses at the reach must run on from the slip roads.
    const double e = site.edge_offset + kEdgeClearance;
    // A nose's slip road meets the line kNoseHalf nearer the crossing than the nose: with a reach
    // of 400 m, at -390 and 390.
    const Pose leave_nose = nose_pose(real, -(site.reach - kNoseHalf), e);
    const Pose join_nose = nose_pose(real, site.reach - kNoseHalf, e);
    const PlanPoint off_start = off->path.points.front();
    const PlanPoint on_end = on->path.points.back();
    // Connector and ramp are measured as one line, so the turn at their joint counts too. The off
    // connector must arrive with the ramp's start heading, and the on connector sets out with
    // path.heading, the heading at the ramp's last point.
    if (!(joined_deflection(ramp_connector(leave_nose.x, leave_nose.y, leave_nose.heading, 0,
                                           off_start.x, off_start.y, off->start_heading, 0),
                            off->path.points) <= kMostNoseDeflection) ||
        !(joined_deflection(on->path.points,
                            ramp_connector(on_end.x, on_end.y, on->path.heading, 0, join_nose.x,
                                           join_nose.y, join_nose.heading, 0)) <=
          kMostNoseDeflection)) {
      return support::fail(refuse(words, "its slip roads cannot run on to their noses"));
    }
    return TrumpetSlipRoads{fitted("off", *off, -site.reach, false, false, off_meet), meet,
                            fitted("on", *on, site.reach, false, true, on_meet)};
  }
  return support::fail(refuse(words, "its slip roads find no room beside the crossroad"));
}

}  // namespace korvane::environment
