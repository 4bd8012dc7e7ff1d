/*
 * Builds the point line of one slip road and measures how steeply it climbs. slip_road_points
 * picks a builder by the request's kind; open ends, given points and loops go through
 * nose_connector, which takes the nose from nose_pose and joins it to request.end in driving
 * order. Given points and loops are then spliced to that connector, their own point at the joint
 * dropped in favour of the connector's, with regrade_linearly spreading the heights.
 * steep_slip_note stands apart: it reads a finished line and changes nothing.
 */
#include "corridors/ramps/slip_road_line.hpp"

#include <cmath>

#include "corridors/plan/plan_limits.hpp"
#include "corridors/ramps/ramp_connector.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::Point3;

namespace {

constexpr double kNoseHalf = 10.0;        // m either side of the nose
constexpr double kNoseClearance = 0.5;    // m outside the carriageway's edge
constexpr double kConnectorStep = 5.0;    // m, as the connector samples
constexpr double kShortestGradeStep = 1e-6;
constexpr double kShortestRegrade = 1e-9;
constexpr double kSteepestGrade = 0.07;
constexpr double kGradeSlack = 1e-9;

// The connector from the first pose to the second, refused when too long to sample.
support::Result<std::vector<Point3>, CorridorError> connector(const SlipRequest& request,
                                                              Point3 a, double heading_a,
                                                              Point3 b, double heading_b) {
  // The count comes from the straight distance between the ends and is checked before
  // ramp_connector runs, so an over-long request is refused without being sampled.
  const std::uint64_t points = line_points(std::hypot(b.x - a.x, b.y - a.y), kConnectorStep, 2);
  if (auto ok = check_line_points(request.name, points); !ok) {
    return support::fail(std::move(ok).error());
  }
  return ramp_connector(a.x, a.y, heading_a, a.z, b.x, b.y, heading_b, b.z);
}

// The connector between the nose and the request's end, in the direction of travel.
support::Result<std::vector<Point3>, CorridorError> nose_connector(const PlanContext& ctx,
                                                                   const SlipRequest& request) {
  const NosePose nose = nose_pose(ctx, request);
  // An on request is driven from its far end to the nose and an off request from the nose to its
  // far end, so the ends swap places.
  if (request.on) return connector(request, request.end, request.heading, nose.point, nose.heading);
  return connector(request, nose.point, nose.heading, request.end, request.heading);
}

void append(std::vector<Point3>& to, std::span<const Point3> from) {
  to.insert(to.end(), from.begin(), from.end());
}

support::Result<std::vector<Point3>, CorridorError> given_points(const PlanContext& ctx,
                                                                 const SlipRequest& request) {
  auto joint = nose_connector(ctx, request);
  if (!joint || request.points.size() < 2) return joint;
  const std::span<const Point3> given = request.points;
  std::vector<Point3> line;
  line.reserve(given.size() + joint->size());
  if (request.on) {
    // Three given points and a connector of 20 make a line of 22, because the given point at the
    // joint is left out.
    append(line, given.first(given.size() - 1));
    append(line, *joint);
  } else {
    append(line, *joint);
    append(line, given.subspan(1));
  }
  // Runs over the joined line, so the connector's own heights are overwritten and one grade holds
  // from end to end.
  regrade_linearly(line);
  return line;
}

support::Result<std::vector<Point3>, CorridorError> loop_points(const PlanContext& ctx,
                                                                const SlipRequest& request) {
  auto joint = nose_connector(ctx, request);
  if (!joint || !request.on || request.points.empty()) return joint;
  std::vector<Point3> loop = request.points;
  // The order matters: the last point takes the end's height, the grade is spread up to it, and it
  // is dropped afterwards because the connector starts at request.end. Dropped first, the point
  // before it would be raised to the end's height instead. The connector keeps its own heights
  // here.
  loop.back().z = request.end.z;
  regrade_linearly(loop);
  loop.pop_back();
  append(loop, *joint);
  return loop;
}

}  // namespace

NosePose nose_pose(const PlanContext& ctx, const SlipRequest& request) {
  const Carriageway& c = ctx.carriageways[request.carriageway];
  const double s = request.station + (request.on ? -kNoseHalf : kNoseHalf);
  const double d = centre_station(c, s, ctx.length);
  const DesignStandard& st = c.standard;
  const double width = static_cast<double>(c.lanes) * st.lane_width + st.inner_shoulder +
                       st.outer_shoulder;
  // Two lanes of 3.5 m with shoulders of 1 m and 2.5 m are 10.5 m wide; from an offset of 2 m,
  // with outward +1 and no shift, the nose lies at 2 + 10.5 + 0.5 = 13 m.
  const double offset =
      c.offset + outward(c, ctx.sigma) * (width + kNoseClearance + shift_at(c, s));
  return {offset_point(ctx.alignment.line, d, offset, corridor_height_at(ctx, d)),
          carriageway_heading(c, ctx.alignment.line, d)};
}

support::Result<std::vector<Point3>, CorridorError> slip_road_points(const PlanContext& ctx,
                                                                     const SlipRequest& request) {
  switch (request.kind) {
    case SlipKind::OpenEnd:
      return nose_connector(ctx, request);
    case SlipKind::GivenPoints:
      return given_points(ctx, request);
    case SlipKind::ParcloLoop:
      return loop_points(ctx, request);
    case SlipKind::StackFlyover:
      return request.points;
    case SlipKind::CollectorNose:
    case SlipKind::NoseOnly:
      break;
  }
  return std::vector<Point3>{};
}

void regrade_linearly(std::span<Point3> points) {
  if (points.empty()) return;
  double total = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    total += core::plan_distance(points[k - 1], points[k]);
  }
  // The floor keeps the division below defined when the points coincide in plan; run then stays 0
  // and they take the first height.
  total = std::fmax(total, kShortestRegrade);
  const double z0 = points.front().z;
  const double z1 = points.back().z;
  double run = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    run += core::plan_distance(points[k - 1], points[k]);
    // Heights of 10 and 17 over 100 m put a point 30 m along at 10 + 7 · 30 / 100 = 12.1.
    points[k].z = z0 + (z1 - z0) * run / total;
  }
}

double steepest_grade(std::span<const Point3> points) {
  double steepest = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const double step = core::plan_distance(points[k - 1], points[k]);
    // A tiny step would turn a small height difference into a huge grade; the negated test also
    // skips a step that is not a number.
    if (!(step > kShortestGradeStep)) continue;
    steepest = std::fmax(steepest, std::fabs(points[k].z - points[k - 1].z) / step);
  }
  return steepest;
}

std::optional<std::string> steep_slip_note(std::string_view name,
                                           std::span<const Point3> points) {
  const double steepest = steepest_grade(points);
  // The slack keeps rounding from flagging a road laid at the limit: 3.5 m over 50 m gives no
  // note, 4 m over 50 m reports 8.0 %.
  if (!(steepest > kSteepestGrade + kGradeSlack)) return std::nullopt;
  return support::format("{}: the slip road climbs {:.1} %, steeper than {:.0} %", name,
                         100 * steepest, 100 * kSteepestGrade);
}

}  // namespace korvane::environment
