/*
 * Joins two poses by a cubic curve, and builds a whole ramp from such a curve, a mapped local path
 * and a second curve. The three pieces share their joining points, and headings are matched there
 * so that the direction of travel runs on through the joints.
 */
#include "corridors/ramps/ramp_connector.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

using core::Point3;

namespace {

constexpr double kHandle = 0.4;
constexpr double kConnectorStep = 5.0;

}  // namespace

std::vector<Point3> ramp_connector(double x0, double y0, double heading0, double z0, double x1,
                                   double y1, double heading1, double z1) {
  const double gap = std::hypot(x1 - x0, y1 - y0);
  const double k = kHandle * gap;
  // A 12 m gap gives ceil(2.4) = 3 segments and so 4 points; a zero gap still gives two segments.
  const std::uint64_t n =
      std::max<std::uint64_t>(core::to_count(std::ceil(gap / kConnectorStep)), 2);
  KORVANE_ASSERT(n <= core::kMaxCurvePoints, "a ramp connector asks for too many points");
  // The inner control points lie ahead of the start and behind the end, so the curve leaves along
  // heading0 and arrives along heading1.
  const core::Bezier3 bezier = core::Bezier3::unmeasured(
      {Point3{x0, y0, 0}, Point3{x0 + k * std::cos(heading0), y0 + k * std::sin(heading0), 0},
       Point3{x1 - k * std::cos(heading1), y1 - k * std::sin(heading1), 0}, Point3{x1, y1, 0}},
      static_cast<std::uint32_t>(n));
  std::vector<Point3> points;
  points.reserve(n + 1);
  for (std::uint64_t i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    Point3 p = core::Bezier3::point_at(bezier, t);
    // Height follows the curve parameter, not plan length, and is level at both ends: at t = 0.25
    // it has made 0.0625 * 2.5, about 0.156 of the change.
    p.z = z0 + (z1 - z0) * t * t * (3 - 2 * t);
    points.push_back(p);
  }
  return points;
}

std::vector<Point3> assemble_ramp(const LocalFrame& frame, const Pose& start, const PlanPath& path,
                                  double local_heading, const Pose& end) {
  KORVANE_ASSERT(!path.points.empty(), "a ramp is assembled from a drawn path");
  std::vector<core::PlanPoint> mapped;
  mapped.reserve(path.points.size());
  for (const core::PlanPoint& p : path.points) mapped.push_back(LocalFrame::map_point(frame, p));
  const core::PlanPoint first = mapped.front();
  const core::PlanPoint last = mapped.back();

  std::vector<Point3> points = ramp_connector(start.x, start.y, start.heading, 0, first.x, first.y,
                                              LocalFrame::map_heading(frame, local_heading), 0);
  // Starts at 1 because the connector already ended on the path's first point; a path of one point
  // adds nothing here.
  for (std::size_t i = 1; i < mapped.size(); ++i) points.push_back({mapped[i].x, mapped[i].y, 0});
  const std::vector<Point3> tail =
      ramp_connector(last.x, last.y, LocalFrame::map_heading(frame, path.heading), 0, end.x,
                     end.y, end.heading, 0);
  // The tail's first point is the path's last, so it is skipped to avoid a repeated vertex.
  points.insert(points.end(), tail.begin() + 1, tail.end());
  points.front().z = start.z;
  points.back().z = end.z;
  return points;
}

}  // namespace korvane::environment
