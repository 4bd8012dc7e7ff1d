/*
 * Lays the terminals where a crossroad meets the slip roads of a diamond or parclo interchange.
 * For each terminal it builds a local frame from the carriageway's heading and the direction to
 * the centre line, and places in it the ends of the slip roads and, for a parclo, the points of
 * the loop. These roads are only queued as requests in the context, while links, movements and
 * signals go straight into the plan. Both refer to a road by the same name, so the names must stay
 * in step.
 */
#include "environment/corridor/diamond_terminals.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/count.hpp"
#include "environment/interchange/crossroad_lanes.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::PlanPoint;
using core::Point3;
using support::format;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRampWidth = 5.25;  // w
constexpr double kEndOffset = 14.0;  // m along the carriageway from the terminal
constexpr double kEdgeClearance = 0.5;
constexpr double kLoopRadius = 32.25;            // of the parclo loop's lane centre line
constexpr double kLoopSpread = 2 * kLoopRadius;  // across the loop's two turns
constexpr double kLoopNeedSlack = 3.5;           // the off slip road may move this far for the loop
constexpr double kLoopNose = 21.0;               // from the crossing to the loop's nose
constexpr double kStraightStep = 5.0;

CorridorError refusal(std::string text) { return CorridorError::message_text(text); }

// Right-turning arc points from the last point, heading h0 to h1, one every 2 m at most.
void append_right_arc(std::vector<PlanPoint>& points, double h0, double radius, double h1) {
  const PlanPoint last = points.back();
  const PlanPoint centre{last.x + radius * std::sin(h0), last.y - radius * std::cos(h0)};
  // A quarter turn at 32.25 m is about 50.7 m long and gets 26 points. The point already at the
  // back of the list is the start and is not repeated.
  const std::uint64_t m =
      std::max<std::uint64_t>(core::to_count(std::ceil((h0 - h1) * radius / 2)), 2);
  for (std::uint64_t j = 1; j <= m; ++j) {
    const double h = h0 + static_cast<double>(j) * (h1 - h0) / static_cast<double>(m);
    points.push_back({centre.x - radius * std::sin(h), centre.y + radius * std::cos(h)});
  }
}

// The parclo loop in the frame of the probe (x along u, y towards the centre line): two
// right turns of the loop radius with a straight between them when the probe is far out.
std::vector<PlanPoint> parclo_loop(double g, double need) {
  // With less than two radii of room the first turn starts past 180 degrees, so that it gains only
  // g - R towards the carriageway instead of R. For g = 58.05 the ratio is 0.8 and the added angle
  // about 36.9 degrees: the first turn gains 25.8 m, the second 32.25 m, and the loop still ends
  // at y = g. The clamp keeps the argument within the range of acos.
  const double a0 = need > 0 ? kPi + std::acos(std::clamp(g / kLoopRadius - 1, -1.0, 1.0)) : kPi;
  std::vector<PlanPoint> points{{0, 0}};
  append_right_arc(points, a0, kLoopRadius, kPi / 2);
  const double straight = g - kLoopSpread;
  if (straight > 0) {
    // 12 m of straight become 3 steps of 4 m; dividing evenly puts the last vertex exactly where
    // the second turn starts.
    const std::uint64_t n =
        std::max<std::uint64_t>(core::to_count(std::ceil(straight / kStraightStep)), 1);
    const PlanPoint from = points.back();
    for (std::uint64_t j = 1; j <= n; ++j) {
      points.push_back(
          {from.x, from.y + static_cast<double>(j) * straight / static_cast<double>(n)});
    }
  }
  append_right_arc(points, kPi / 2, kLoopRadius, 0);
  return points;
}

PlanPoint along(PlanPoint p, PlanPoint dir, double d) { return {p.x + d * dir.x, p.y + d * dir.y}; }

struct Lanes {
  std::size_t forward = 0;
  std::size_t backward = 0;
};

support::Result<Lanes, CorridorError> crossroad_driving_lanes(const InterchangeSpec& spec) {
  const auto forward = driving_lane_indices(spec.crossroad_lanes, core::Direction::Forward);
  const auto backward = driving_lane_indices(spec.crossroad_lanes, core::Direction::Backward);
  if (forward.empty() || backward.empty()) {
    return support::fail(
        refusal(format("{}: the crossroad needs a driving lane each way", spec.name)));
  }
  return Lanes{forward.front(), backward.front()};
}

}  // namespace

// On success the record is moved into the plan, so the caller must not read it afterwards. On
// failure, names and requests of terminals already worked stay in the context.
support::Result<void, CorridorError> lay_diamond_terminals(
    PlanContext& ctx, const SampledLineIndex& index, const InterchangeCrossing& x,
    const CrossroadProfile& profile, const CrossroadPieces& pieces, PlanInterchange& record) {
  const InterchangeSpec& spec = *x.spec;
  const bool parclo = spec.kind == InterchangeKind::Parclo;
  auto lanes = crossroad_driving_lanes(spec);
  if (!lanes) return support::fail(std::move(lanes).error());

  // Terminal k sits between pieces k and k + 1, so there must be one more piece entry than there
  // are terminals.
  for (std::size_t k = 0; k < pieces.terminals.size(); ++k) {
    const CrossroadTerminal& terminal = pieces.terminals[k];
    const char* word = side_word(terminal.side);
    const std::string junction = format("{}_{}", x.slug, word);
    ctx.plan.junctions.push_back(junction);
    record.junctions.push_back(junction);

    const Point3 p = crossroad_point(x, profile, terminal.station);
    const std::size_t inner_index = inner_piece(x, terminal, k);
    const std::size_t outer_index = outer_piece(x, terminal, k);
    const std::optional<std::string>& inner = pieces.pieces[inner_index];
    const std::optional<std::string>& outer = pieces.pieces[outer_index];
    if (!inner) {
      return support::fail(
          refusal(format("{}: the crossroad does not reach the corridor", spec.name)));
    }
    const bool beyond = terminal.station > x.t;
    // Beyond the crossing, forward traffic runs away from the corridor, so the lane towards it is
    // the backward one; before the crossing it is the other way round.
    const PlanLane towards = beyond ? lanes->backward : lanes->forward;  // T
    const PlanLane away = beyond ? lanes->forward : lanes->backward;     // A

    const std::size_t cw = first_carriageway(ctx.carriageways, terminal.side, false);
    const Carriageway& c = ctx.carriageways[cw];
    const double th = carriageway_heading(c, ctx.alignment.line, x.s);
    const double s_cw = centre_station(c, x.s, ctx.length);
    const PlanPoint u{std::cos(th), std::sin(th)};
    const PlanPoint l{-std::sin(th), std::cos(th)};
    // The sign tells on which side of the line through x.centre the terminal lies; i is then the
    // unit vector square to x.heading that points back towards that line.
    const double left =
        std::cos(x.heading) * (p.y - x.centre.y) - std::sin(x.heading) * (p.x - x.centre.x);
    const double sgn = left < 0 ? -1 : 1;
    const PlanPoint i{sgn * std::sin(x.heading), -sgn * std::cos(x.heading)};

    const std::string off = format("{}_{}_off", x.slug, word);
    const std::string on = format("{}_{}_on", x.slug, word);
    const std::string loop = format("{}_{}_loop", x.slug, word);

    const PlanPoint q = along({p.x, p.y}, u, -kEndOffset);
    const PlanPoint probe = along(q, i, kRampWidth + 1);
    const double g = std::fabs(index.nearest(probe).offset) - (ctx.edge + kEdgeClearance);
    // What the loop lacks in room. With g = 54.5 it lacks 10 m, and 4.75 m remain after the ramp's
    // width, more than the 3.5 m allowed: a terminal at 80 m is refused with the advice to put it
    // 82 m out.
    const double need = std::fmax(kLoopSpread - g, 0.0);
    double extra = 0;
    if (parclo) {
      extra = std::fmax(need - kRampWidth, 0.0);
      if (extra > kLoopNeedSlack) {
        return support::fail(refusal(format(
            "{}: the terminal is too near the motorway for a loop of {:.0} m; put it {:.0} m "
            "out or farther",
            spec.name, 30, std::ceil(extra + spec.terminal - kLoopNeedSlack))));
      }
    }

    const double half = ctx.sigma * kRampWidth / 2;
    PlanPoint off_end = along(q, l, -half);
    // The off slip road of a parclo ends farther from the centre line to leave the loop its place:
    // with extra at 1.2, by 1.2 + 2.625 + 1 = 4.825 m.
    if (parclo) off_end = along(off_end, i, -(extra + kRampWidth / 2 + 1));
    const PlanPoint on_end = along(along({p.x, p.y}, u, kEndOffset), l, -half);

    SlipRequest leave;
    leave.kind = SlipKind::OpenEnd;
    leave.name = off;
    leave.carriageway = cw;
    leave.station = s_cw - spec.reach;
    leave.end = {off_end.x, off_end.y, p.z};
    leave.heading = th;
    leave.on = false;
    SlipRequest join = leave;
    join.name = on;
    join.station = s_cw + spec.reach;
    join.end = {on_end.x, on_end.y, p.z};
    join.on = true;
    ctx.requests.push_back(std::move(leave));
    ctx.requests.push_back(std::move(join));
    record.roads.push_back(off);
    record.roads.push_back(on);

    if (parclo) {
      SlipRequest turn;
      turn.kind = SlipKind::ParcloLoop;
      // Where i points to the right of u the frame is mirrored, and the loop's right turns come
      // out as left turns on the map.
      for (const PlanPoint& local : parclo_loop(g, need)) {
        const PlanPoint m = along(along(probe, u, local.x), i, local.y);
        turn.points.push_back({m.x, m.y, p.z});
      }
      turn.name = loop;
      turn.carriageway = cw;
      turn.station = s_cw + kLoopNose;
      const Point3& last = turn.points.back();
      // The loop's points are all level with the crossroad; only the end takes the corridor's
      // height, at the station nearest to the last point.
      turn.end = {last.x, last.y, corridor_height_at(ctx, index.nearest({last.x, last.y}).station)};
      turn.heading = th;
      turn.on = true;
      ctx.requests.push_back(std::move(turn));
      record.roads.push_back(loop);
    }

    auto& links = ctx.plan.connections;
    const auto& piece_k = pieces.pieces[k];
    const auto& piece_next = pieces.pieces[k + 1];
    if (piece_k && piece_next) {
      links.push_back(Link{*piece_k, *piece_next, junction, core::End::End, core::End::Start});
    }
    links.push_back(Movement{off, 1, *inner, towards, junction});
    if (outer) links.push_back(Movement{off, 1, *outer, away, junction});
    // Traffic coming from the crossing joins directly in a diamond and by the loop in a parclo;
    // traffic from the outer piece takes the on slip road in both.
    if (!parclo) links.push_back(Movement{*inner, away, on, 1, junction});
    if (outer) links.push_back(Movement{*outer, towards, on, 1, junction});
    if (parclo) links.push_back(Movement{*inner, away, loop, 1, junction});

    // An approach ends at the terminal on piece k and starts there on piece k + 1.
    const auto end_at = [k](std::size_t piece) {
      return piece == k ? core::End::End : core::End::Start;
    };
    // The priority list names the crossroad lanes that arrive at this junction: away on the inner
    // piece, towards on the outer one if there is one.
    PlanSignal stop{off, 1, core::End::End, spec.control, {{*inner, away}}};
    if (outer) stop.priority.push_back({*outer, towards});
    ctx.plan.signals.push_back(std::move(stop));
    // Under any other control only the slip road's end gets an entry.
    if (spec.control == TerminalControl::Signal) {
      ctx.plan.signals.push_back({*inner, away, end_at(inner_index), TerminalControl::Signal, {}});
      if (outer) {
        ctx.plan.signals.push_back(
            {*outer, towards, end_at(outer_index), TerminalControl::Signal, {}});
      }
    }
  }
  ctx.plan.interchanges.push_back(std::move(record));
  return {};
}

}  // namespace korvane::environment
