#include "corridors/ramps/fit_ramp.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane::environment {

using core::PlanPoint;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMostRounds = 40;      // of the motorway heading settling
constexpr int kMostSteps = 60;       // of the station search within a round
constexpr double kSettled = 1e-12;   // rad, of the heading between rounds
constexpr double kOnLine = 1e-10;    // m, off the straight's line
constexpr double kProbe = 1e-3;      // m, of the numerical slope
constexpr double kLongestStep = 250.0;

struct Walk {
  PlanPoint p;
  double heading = 0;
};

// A piece walked from the pose, in the direction the walk runs; an arc's centre is kept.
Walk advance(Walk w, const RampPiece& piece, double free_length,
             std::vector<PlanPoint>* centres) {
  if (piece.radius <= 0) {
    const double length = piece.free ? free_length : piece.length;
    w.p = {w.p.x + length * std::cos(w.heading), w.p.y + length * std::sin(w.heading)};
    return w;
  }
  const double rs = (piece.turn > 0 ? 1.0 : -1.0) * piece.radius;
  const PlanPoint c{w.p.x - rs * std::sin(w.heading), w.p.y + rs * std::cos(w.heading)};
  if (centres) centres->push_back(c);
  w.heading += piece.turn;
  w.p = {c.x + rs * std::sin(w.heading), c.y - rs * std::cos(w.heading)};
  return w;
}

// The pieces in the order they are walked from the crossroad end: as they are for a ramp
// that starts there, reversed with their turns undone for one that ends there.
std::vector<RampPiece> from_crossroad(std::vector<RampPiece> pieces, bool on) {
  if (on) return pieces;
  std::reverse(pieces.begin(), pieces.end());
  for (RampPiece& p : pieces) p.turn = -p.turn;
  return pieces;
}

double cross(PlanPoint a, PlanPoint b) { return a.x * b.y - a.y * b.x; }
double dot(PlanPoint a, PlanPoint b) { return a.x * b.x + a.y * b.y; }
PlanPoint minus(PlanPoint a, PlanPoint b) { return {a.x - b.x, a.y - b.y}; }

PlanPath draw(PlanPoint start, double heading, std::span<const RampPiece> pieces,
              double free_length) {
  PlanPath path = PlanPath::start(start, heading);
  for (const RampPiece& piece : pieces) {
    if (piece.radius > 0) {
      // A vertex more than the frame layouts draw: no vertex turns by a whole 2 m of arc.
      path = PlanPath::arc(std::move(path), piece.radius, piece.turn, 1);
    } else {
      path = PlanPath::straight(std::move(path), piece.free ? free_length : piece.length);
    }
  }
  return path;
}

}  // namespace

double wrap_from(double angle, double from) {
  const double turns = std::floor((angle - from) / (2 * kPi));
  return angle - turns * 2 * kPi;
}

std::optional<FittedRamp> fit_ramp(const RealSide& real, const Pose& crossroad_end, bool on,
                                   double y, const RampPieces& pieces, double station_guess,
                                   double nose_run) {
  // The heading of travel the motorway end takes at centre-line station d.
  const auto end_heading = [&](double d) {
    if (nose_run <= 0) return real.line_heading(d);
    const double nose = real.station_at(real.relative_station(d) + (on ? nose_run : -nose_run));
    const PlanPoint a = real.line_point(on ? d : nose, y);
    const PlanPoint b = real.line_point(on ? nose : d, y);
    return std::atan2(b.y - a.y, b.x - a.x);
  };
  double d = station_guess;
  if (!(d >= real.first && d <= real.last)) d = std::clamp(d, real.first, real.last);
  double heading = end_heading(d);
  double length = 0;
  bool settled = false;
  std::vector<RampPiece> walked;
  for (int round = 0; round < kMostRounds && !settled; ++round) {
    walked = from_crossroad(pieces(heading), on);
    Walk w{{crossroad_end.x, crossroad_end.y}, crossroad_end.heading + (on ? 0 : kPi)};
    std::size_t k = 0;
    for (; k < walked.size() && !walked[k].free; ++k) w = advance(w, walked[k], 0, nullptr);
    const PlanPoint along{std::cos(w.heading), std::sin(w.heading)};
    for (; k < walked.size(); ++k) w = advance(w, walked[k], 0, nullptr);
    const PlanPoint base = w.p;  // the motorway end with the free straight left out

    const auto miss = [&](double at) { return cross(minus(real.line_point(at, y), base), along); };
    bool found = false;
    for (int step = 0; step < kMostSteps; ++step) {
      const double f = miss(d);
      if (std::fabs(f) < kOnLine) {
        found = true;
        break;
      }
      const double probe = d + (d + kProbe <= real.last ? kProbe : -kProbe);
      const double slope = (miss(probe) - f) / (probe - d);
      if (!std::isfinite(slope) || slope == 0) return std::nullopt;
      d -= std::clamp(f / slope, -kLongestStep, kLongestStep);
      if (!(d >= real.first && d <= real.last)) return std::nullopt;
    }
    if (!found) return std::nullopt;
    length = dot(minus(real.line_point(d, y), base), along);
    const double next = end_heading(d);
    settled = std::fabs(next - heading) < kSettled;
    heading = next;
  }
  if (!settled) return std::nullopt;

  FittedRamp fitted;
  fitted.station = d;
  fitted.straight = length;
  if (length < 0) return fitted;
  const std::vector<RampPiece> travel = pieces(heading);
  if (on) {
    fitted.path = draw({crossroad_end.x, crossroad_end.y}, crossroad_end.heading, travel, length);
    fitted.start_heading = crossroad_end.heading;
  } else {
    PlanPath back = draw({crossroad_end.x, crossroad_end.y}, crossroad_end.heading + kPi,
                         from_crossroad(travel, false), length);
    std::reverse(back.points.begin(), back.points.end());
    fitted.path = PlanPath{std::move(back.points), crossroad_end.heading};
    fitted.start_heading = back.heading - kPi;
  }
  Walk w{fitted.path.points.front(), fitted.start_heading};
  for (const RampPiece& piece : travel) w = advance(w, piece, length, &fitted.centres);
  return fitted;
}

}  // namespace korvane::environment
