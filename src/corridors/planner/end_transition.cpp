#include "corridors/planner/end_transition.hpp"

#include <cmath>

#include "core/geometry/count.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kSpeedStep = 20.0;    // km/h
constexpr double kLastSpeed = 60.0;    // km/h
constexpr double kSpeedSlack = 1e-6;   // km/h
constexpr double kLengthSlack = 1e-6;  // m
constexpr double kShortestStep = 10.0;
constexpr double kNoseClearance = 10.0;  // beyond a speed-change lane
constexpr double kPlainReserve = 30.0;

// What the end piece keeps for itself: its speed-change lane and taper, or 30 m.
double reserve(const CarriagewayPiece& p, const DesignStandard& s) {
  if (p.after_on) return s.taper + s.acceleration + kNoseClearance;
  if (p.before_off) return s.taper + s.deceleration + kNoseClearance;
  return kPlainReserve;
}

CarriagewayPiece step(double start, double end, double speed, bool last) {
  CarriagewayPiece p;
  p.start = start;
  p.end = end;
  p.speed = speed;
  p.main = !last;
  return p;
}

void lay_on(PlanContext& ctx, Carriageway& c, double length) {
  const double v = ctx.spec.standard.design_speed;
  // The corridor's end is the carriageway's end when it runs with the centre line.
  CarriagewayPiece& end_piece = c.along ? c.pieces.back() : c.pieces.front();
  const double room =
      std::fmax(end_piece.end - end_piece.start - reserve(end_piece, c.standard), 0);
  if (room + kLengthSlack < length) {
    ctx.plan.notes.push_back(support::format(
        "{}: only {:.0} m of the {:.0} m transition at the corridor's end fits", ctx.spec.name,
        room, length));
  }
  const double used = std::fmin(room, length);
  // More speeds than this would leave steps under the shortest: no need to list them.
  const std::uint64_t most = core::plus_one(core::to_count(std::floor(used / kShortestStep)));
  const std::vector<double> speeds = transition_speeds(v, most);
  const std::size_t count = speeds.size();
  if (!(used / static_cast<double>(count) >= kShortestStep)) {
    end_piece.speed = last_transition_speed(v);
    end_piece.main = false;
    return;
  }
  // The steps share the `used` metres at the corridor's end evenly, from `from` to `to` in
  // the carriageway's stations, the last cut exactly at `to`. In its own stations a
  // carriageway against the centre line has the corridor's end first: the slowest step leads.
  const double from = c.along ? end_piece.end - used : end_piece.start;
  const double to = c.along ? end_piece.end : end_piece.start + used;
  if (c.along) {
    end_piece.end = from;
  } else {
    end_piece.start = to;
  }
  std::vector<CarriagewayPiece> steps;
  steps.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double a = from + used * static_cast<double>(i) / static_cast<double>(count);
    const double b = i + 1 == count
                         ? to
                         : from + used * static_cast<double>(i + 1) / static_cast<double>(count);
    const std::size_t k = c.along ? i : count - 1 - i;
    steps.push_back(step(a, b, speeds[k], k + 1 == count));
  }
  c.pieces.insert(c.along ? c.pieces.end() : c.pieces.begin(), steps.begin(), steps.end());
}

}  // namespace

std::vector<double> transition_speeds(double design_speed, std::size_t most) {
  std::vector<double> speeds;
  for (double v = design_speed - kSpeedStep; v > kLastSpeed + kSpeedSlack; v -= kSpeedStep) {
    if (speeds.size() == most) return speeds;
    speeds.push_back(v);
  }
  if (speeds.size() < most) speeds.push_back(last_transition_speed(design_speed));
  return speeds;
}

double last_transition_speed(double design_speed) {
  return std::fmin(design_speed, kLastSpeed);
}

void lay_end_transition(PlanContext& ctx) {
  if (!ctx.spec.end_transition) return;
  for (Carriageway& c : ctx.carriageways) {
    if (!c.cd) lay_on(ctx, c, *ctx.spec.end_transition);
  }
}

}  // namespace korvane::environment
