#include "corridors/interchanges/diamond_terminals.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/count.hpp"
#include "corridors/ramps/crossroad_lanes.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::PlanPoint;
using core::Point3;
using support::format;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRampWidth = 5.25;  // w
constexpr double kEndOffset = 20.0;        // m along the carriageway from the terminal
constexpr double kTerminalHalf = 20.0;     // m of crossroad either side of it, its junction's
constexpr double kLoopTerminalHalf = 30.0;  // and beside a parclo's loop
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
  const double a0 = need > 0 ? kPi + std::acos(std::clamp(g / kLoopRadius - 1, -1.0, 1.0)) : kPi;
  std::vector<PlanPoint> points{{0, 0}};
  append_right_arc(points, a0, kLoopRadius, kPi / 2);
  const double straight = g - kLoopSpread;
  if (straight > 0) {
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

// One terminal as its slip roads, movements and signals see it.
struct Terminal {
  std::string junction;
  Point3 p;           // on the crossroad, at the profile's height
  std::size_t k = 0;  // between pieces k and k + 1
  std::size_t inner_index = 0;
  std::size_t outer_index = 0;
  const std::string* inner = nullptr;  // the piece towards the crossing
  const std::string* outer = nullptr;  // the one beyond, when there is one
  PlanLane towards = 0;                // T: the crossroad lane flowing towards the crossing
  PlanLane away = 0;                   // A: the one flowing away from it
  std::size_t carriageway = 0;
  double heading = 0;  // th: the carriageway's at the crossing
  double station = 0;  // s_cw: the crossing in its own stations
  PlanPoint u;         // along the carriageway
  PlanPoint l;         // its left
  PlanPoint i;         // from the terminal's side towards the centre line
  std::string off;
  std::string on;
  std::string loop;
};

// The slip roads between the carriageway and the crossroad 14 m either side of the
// terminal, the off one drawn out for a parclo's loop, and the loop itself.
support::Result<void, CorridorError> request_slip_roads(PlanContext& ctx,
                                                        const SampledLineIndex& index,
                                                        const InterchangeSpec& spec,
                                                        const Terminal& t,
                                                        PlanInterchange& record) {
  const bool parclo = spec.kind == InterchangeKind::Parclo;
  const PlanPoint q = along({t.p.x, t.p.y}, t.u, -kEndOffset);
  const PlanPoint probe = along(q, t.i, kRampWidth + 1);
  const double g = std::fabs(index.nearest(probe).offset) - (ctx.edge + kEdgeClearance);
  const double need = std::fmax(kLoopSpread - g, 0.0);
  double extra = 0;
  if (parclo) {
    extra = std::fmax(need - kRampWidth, 0.0);
    if (extra > kLoopNeedSlack) {
      return support::fail(refusal(
          format("{}: the terminal is too near the motorway for a loop of {:.0} m; put it {:.0} m "
                 "out or farther",
                 spec.name, 30, std::ceil(extra + spec.terminal - kLoopNeedSlack))));
    }
  }

  const double half = ctx.sigma * kRampWidth / 2;
  PlanPoint off_end = along(q, t.l, -half);
  if (parclo) off_end = along(off_end, t.i, -(extra + kRampWidth / 2 + 1));
  const PlanPoint on_end = along(along({t.p.x, t.p.y}, t.u, kEndOffset), t.l, -half);

  SlipRequest leave;
  leave.kind = SlipKind::OpenEnd;
  leave.name = t.off;
  leave.carriageway = t.carriageway;
  leave.station = t.station - spec.reach;
  leave.end = {off_end.x, off_end.y, t.p.z};
  leave.heading = t.heading;
  leave.on = false;
  SlipRequest join = leave;
  join.name = t.on;
  join.station = t.station + spec.reach;
  join.end = {on_end.x, on_end.y, t.p.z};
  join.on = true;
  ctx.requests.push_back(std::move(leave));
  ctx.requests.push_back(std::move(join));
  record.roads.push_back(t.off);
  record.roads.push_back(t.on);
  if (!parclo) return {};

  SlipRequest turn;
  turn.kind = SlipKind::ParcloLoop;
  for (const PlanPoint& local : parclo_loop(g, need)) {
    const PlanPoint m = along(along(probe, t.u, local.x), t.i, local.y);
    turn.points.push_back({m.x, m.y, t.p.z});
  }
  turn.name = t.loop;
  turn.carriageway = t.carriageway;
  turn.station = t.station + kLoopNose;
  const Point3& last = turn.points.back();
  turn.end = {last.x, last.y, corridor_height_at(ctx, index.nearest({last.x, last.y}).station)};
  turn.heading = t.heading;
  turn.on = true;
  turn.loop_radius = kLoopRadius;
  ctx.requests.push_back(std::move(turn));
  record.roads.push_back(t.loop);
  return {};
}

// The crossroad's link through the terminal and the lane movements to and from its ramps.
void connect(PlanContext& ctx, const CrossroadPieces& pieces, const InterchangeSpec& spec,
             const Terminal& t) {
  const bool parclo = spec.kind == InterchangeKind::Parclo;
  auto& links = ctx.plan.connections;
  const auto& before = pieces.pieces[t.k];
  const auto& after = pieces.pieces[t.k + 1];
  if (before && after) {
    links.push_back(Link{*before, *after, t.junction, core::End::End, core::End::Start});
  }
  links.push_back(Movement{t.off, 1, *t.inner, t.towards, t.junction});
  if (t.outer) links.push_back(Movement{t.off, 1, *t.outer, t.away, t.junction});
  if (!parclo) links.push_back(Movement{*t.inner, t.away, t.on, 1, t.junction});
  if (t.outer) links.push_back(Movement{*t.outer, t.towards, t.on, 1, t.junction});
  if (parclo) links.push_back(Movement{*t.inner, t.away, t.loop, 1, t.junction});
}

// A stop line on the off slip road giving way to the crossroad, or with a light; under
// signal control a light on each crossroad approach too.
void add_signals(PlanContext& ctx, const InterchangeSpec& spec, const Terminal& t) {
  PlanSignal stop{t.off, 1, core::End::End, spec.control, {{*t.inner, t.away}}};
  if (t.outer) stop.priority.push_back({*t.outer, t.towards});
  ctx.plan.signals.push_back(std::move(stop));
  if (spec.control != TerminalControl::Signal) return;
  // An approach ends at the terminal on piece k and starts there on piece k + 1.
  const auto end_at = [&t](std::size_t piece) {
    return piece == t.k ? core::End::End : core::End::Start;
  };
  ctx.plan.signals.push_back(
      {*t.inner, t.away, end_at(t.inner_index), TerminalControl::Signal, {}});
  if (t.outer) {
    ctx.plan.signals.push_back(
        {*t.outer, t.towards, end_at(t.outer_index), TerminalControl::Signal, {}});
  }
}

}  // namespace

double diamond_terminal_half(InterchangeKind kind) {
  return kind == InterchangeKind::Parclo ? kLoopTerminalHalf : kTerminalHalf;
}

support::Result<void, CorridorError> lay_diamond_terminals(
    PlanContext& ctx, const SampledLineIndex& index, const InterchangeCrossing& x,
    const CrossroadProfile& profile, const CrossroadPieces& pieces, PlanInterchange& record) {
  const InterchangeSpec& spec = *x.spec;
  auto lanes = crossroad_driving_lanes(spec);
  if (!lanes) return support::fail(std::move(lanes).error());

  for (std::size_t k = 0; k < pieces.terminals.size(); ++k) {
    const CrossroadTerminal& terminal = pieces.terminals[k];
    const char* word = side_word(terminal.side);
    Terminal t;
    t.junction = format("{}_{}", x.slug, word);
    ctx.plan.junctions.push_back(t.junction);
    record.junctions.push_back(t.junction);

    t.p = crossroad_point(x, profile, terminal.station);
    t.k = k;
    t.inner_index = inner_piece(x, terminal, k);
    t.outer_index = outer_piece(x, terminal, k);
    const auto& inner = pieces.pieces[t.inner_index];
    const auto& outer = pieces.pieces[t.outer_index];
    if (!inner) {
      return support::fail(
          refusal(format("{}: the crossroad does not reach the corridor", spec.name)));
    }
    t.inner = &*inner;
    t.outer = outer ? &*outer : nullptr;
    const bool beyond = terminal.station > x.t;
    t.towards = beyond ? lanes->backward : lanes->forward;
    t.away = beyond ? lanes->forward : lanes->backward;

    t.carriageway = first_carriageway(ctx.carriageways, terminal.side, false);
    const Carriageway& c = ctx.carriageways[t.carriageway];
    t.heading = carriageway_heading(c, ctx.alignment.line, x.s);
    t.station = centre_station(c, x.s, ctx.length);
    t.u = {std::cos(t.heading), std::sin(t.heading)};
    t.l = {-std::sin(t.heading), std::cos(t.heading)};
    const double left =
        std::cos(x.heading) * (t.p.y - x.centre.y) - std::sin(x.heading) * (t.p.x - x.centre.x);
    const double sgn = left < 0 ? -1 : 1;
    t.i = {sgn * std::sin(x.heading), -sgn * std::cos(x.heading)};
    t.off = format("{}_{}_off", x.slug, word);
    t.on = format("{}_{}_on", x.slug, word);
    t.loop = format("{}_{}_loop", x.slug, word);

    if (auto ok = request_slip_roads(ctx, index, spec, t, record); !ok) return ok;
    connect(ctx, pieces, spec, t);
    add_signals(ctx, spec, t);
  }
  ctx.plan.interchanges.push_back(std::move(record));
  return {};
}

}  // namespace korvane::environment
