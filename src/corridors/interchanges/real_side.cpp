/*
 * Describes the curving corridor and its crossroad in a flat frame fixed at the crossing, so that
 * one side's ramps can be laid out as if the motorway ran along the x axis. The side frame comes
 * first; the functions stored in the real side then turn stations into local points and headings,
 * or take a local point back to plan to measure its gap from the crossroad. Two separate measures
 * tell how far the site departs from a square crossing and from a straight line.
 */
#include "corridors/interchanges/real_side.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace korvane::environment {

using core::PlanPoint;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDirectionSpan = 0.5;  // m either side of a station, for the crossroad's direction
constexpr double kCurveSpan = 50.0;     // m either side of the crossing, for the curvature
constexpr double kStraight = 1e-5;      // 1/m: below this the corridor runs straight

PlanPoint local_point(const LocalFrame& f, PlanPoint p) {
  const double dx = p.x - f.origin.x;
  const double dy = p.y - f.origin.y;
  return {dx * f.u.x + dy * f.u.y, dx * f.v.x + dy * f.v.y};
}

// Projects the unit direction on both axes instead of subtracting the frame's heading: the frame
// may be mirrored, as under right-hand traffic, and a left turn in plan is then a right turn in
// it.
double local_heading(const LocalFrame& f, double heading) {
  const double c = std::cos(heading);
  const double s = std::sin(heading);
  return std::atan2(c * f.v.x + s * f.v.y, c * f.u.x + s * f.u.y);
}

double side_sign(core::Side side) { return side == core::Side::Left ? 1.0 : -1.0; }

// The crossroad's unit direction at station t, in plan.
PlanPoint crossroad_direction(const InterchangeCrossing& x, double t) {
  // Near an end of the crossroad the chord is one-sided: at t = 0 it runs from 0 to 0.5. A chord
  // without length gives the zero vector, not a unit one.
  const double a = std::clamp(t - kDirectionSpan, 0.0, x.length);
  const double b = std::clamp(t + kDirectionSpan, 0.0, x.length);
  const core::Point3 p = crossroad_ground_point(x, a);
  const core::Point3 q = crossroad_ground_point(x, b);
  const double n = std::hypot(q.x - p.x, q.y - p.y);
  if (!(n > 0)) return {0, 0};
  return {(q.x - p.x) / n, (q.y - p.y) / n};
}

// Brings an angle into -pi to pi, so a turn of 350 degrees reads as -10.
double wrapped(double angle) { return std::remainder(angle, 2 * kPi); }

// The plan distance from p to the segment from a to b.
double segment_distance(PlanPoint p, PlanPoint a, PlanPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double d2 = dx * dx + dy * dy;
  // The clamp keeps the foot of the perpendicular on the segment; a segment without length is
  // measured from its point a.
  const double t = d2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / d2, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

LocalFrame side_frame(const PlanContext& ctx, const InterchangeCrossing& x, core::Side side) {
  const std::size_t main = first_carriageway(ctx.carriageways, side, true);
  const bool along = ctx.carriageways[main].along;
  // A carriageway that runs against the centre line has its heading turned by half a circle, so
  // local x grows in the direction of travel on both sides.
  const double h = SampledLine::pose_at(ctx.alignment.line, x.s).heading + (along ? 0 : kPi);
  const double sign = side_sign(side);
  // The sign turns the left normal outward. With a heading of 0 under right-hand traffic, the
  // right side has u = (1, 0) and v = (0, -1), the left side u = (-1, 0) and v = (0, 1).
  return LocalFrame{x.centre,
                    {std::cos(h), std::sin(h)},
                    {-sign * std::sin(x.heading), sign * std::cos(x.heading)}};
}

RealSide real_side(const PlanContext& ctx, const InterchangeCrossing& x, core::Side side) {
  const std::size_t main = first_carriageway(ctx.carriageways, side, true);
  const bool along = ctx.carriageways[main].along;
  const LocalFrame frame = side_frame(ctx, x, side);
  const SampledLine& line = ctx.alignment.line;
  const double sign = side_sign(side);
  const double s = x.s;

  RealSide real;
  real.first = 0;
  real.last = ctx.length;
  // Here y is positive away from the centre line on either side, while offset_point counts left as
  // positive; the sign converts between them.
  real.line_point = [&line, frame, sign](double d, double y) {
    const core::Point3 p = offset_point(line, d, sign * y, 0);
    return local_point(frame, {p.x, p.y});
  };
  real.line_heading = [&line, frame, along](double d) {
    return local_heading(frame, SampledLine::pose_at(line, d).heading + (along ? 0 : kPi));
  };
  // This and relative_station undo each other. For a carriageway against the line with s = 1000,
  // local x 200 is station 800, and 1000 - 800 gives 200 again.
  real.station_at = [s, along](double local_x) { return along ? s + local_x : s - local_x; };
  real.relative_station = [s, along](double d) { return along ? d - s : s - d; };
  real.crossroad_end = [&x, frame, side](double distance, bool after, double half)
      -> support::Result<RealSide::CrossroadEnd, CorridorError> {
    auto t = station_at_distance(x, side, distance);
    if (!t) return support::fail(std::move(t).error());
    const core::Point3 p = crossroad_ground_point(x, *t);
    const PlanPoint c = local_point(frame, {p.x, p.y});
    const PlanPoint d = crossroad_direction(x, *t);
    PlanPoint out{d.x * frame.u.x + d.y * frame.u.y, d.x * frame.v.x + d.y * frame.v.y};
    // The crossroad may be drawn either way across the motorway; the flip makes its direction lead
    // away from the motorway on this side.
    if (out.y < 0) out = {-out.x, -out.y};
    // Towards -x of the way out, before the crossroad; the other way after it.
    const PlanPoint across{after ? out.y : -out.y, after ? -out.x : out.x};
    // With the way out at (0, 1) and a half of 10, the end lies at c.x - 10 before the crossroad
    // and c.x + 10 after it, heading outward in both cases.
    return RealSide::CrossroadEnd{
        Pose{c.x + half * across.x, c.y + half * across.y, 0, std::atan2(out.y, out.x)}, *t};
  };
  real.crossroad_gap = [&x, frame, side](PlanPoint p, double distance) {
    const PlanPoint m = LocalFrame::map_point(frame, p);
    const double sign = side_sign(side);
    auto t = station_at_offset(x, sign * distance);
    // A crossroad that does not reach the distance is measured along its whole arm. A probe half a
    // metre out tells which end lies on this side; without an answer the start is taken.
    if (!t) {
      const auto near = station_at_offset(x, sign * kDirectionSpan);
      t = near && *near > x.t ? x.length : 0.0;
    }
    const double a = std::fmin(x.t, *t);
    const double b = std::fmax(x.t, *t);
    double least = std::numeric_limits<double>::infinity();
    const auto& st = x.stations;
    for (std::size_t k = 0; k + 1 < st.size(); ++k) {
      // Each stretch between stations is cut to the part from a to b; one wholly outside gets lo
      // above hi and is skipped.
      const double lo = std::fmax(st[k], a);
      const double hi = std::fmin(st[k + 1], b);
      if (!(lo <= hi)) continue;
      const core::Point3 pa = crossroad_ground_point(x, lo);
      const core::Point3 pb = crossroad_ground_point(x, hi);
      least = std::fmin(least, segment_distance(m, {pa.x, pa.y}, {pb.x, pb.y}));
    }
    return least;
  };
  return real;
}

double skew_degrees(const InterchangeCrossing& x) {
  const PlanPoint d = crossroad_direction(x, x.t);
  // This is the cosine of the angle off square, whichever way the crossroad is drawn: 1 gives 0
  // degrees, 0.5 gives 60. The clamp below keeps rounding above 1 from making acos return NaN.
  const double across = std::fabs(-std::sin(x.heading) * d.x + std::cos(x.heading) * d.y);
  return std::acos(std::clamp(across, 0.0, 1.0)) * 180 / kPi;
}

double curve_radius(const PlanContext& ctx, const InterchangeCrossing& x) {
  const SampledLine& line = ctx.alignment.line;
  const double a = std::fmax(x.s - kCurveSpan, 0.0);
  const double b = std::fmin(x.s + kCurveSpan, ctx.length);
  if (!(b > a)) return std::numeric_limits<double>::infinity();
  // Unwrapped, a line whose heading passes from pi to -pi would seem to turn almost a full circle.
  const double turn =
      wrapped(SampledLine::pose_at(line, b).heading - SampledLine::pose_at(line, a).heading);
  // Divided by the span really read, which is shorter near a corridor end. A turn of 0.2 rad over
  // 100 m gives 0.002, a radius of 500 m.
  const double curvature = std::fabs(turn) / (b - a);
  return curvature < kStraight ? std::numeric_limits<double>::infinity() : 1 / curvature;
}

}  // namespace korvane::environment
