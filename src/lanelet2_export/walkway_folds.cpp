#include "lanelet2_export/walkway_folds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

// A boundary segment shorter than this says nothing of the way it runs.
constexpr double kLeastSegment = 1e-6;  // metres

double cross_2d(const core::Point3& a, const core::Point3& b) { return a.x * b.y - a.y * b.x; }
double dot_2d(const core::Point3& a, const core::Point3& b) { return a.x * b.x + a.y * b.y; }

// The direction of the centre line's segment nearest to the point, in plan.
core::Point3 nearest_direction(const core::Polyline3& centre, const core::Point3& p) {
  double best = std::numeric_limits<double>::infinity();
  core::Point3 direction{};
  for (std::size_t i = 0; i + 1 < centre.points.size(); ++i) {
    const core::Point3& a = centre.points[i];
    const core::Point3 ab = centre.points[i + 1] - a;
    const double length2 = dot_2d(ab, ab);
    if (!(length2 > 0)) continue;
    const double t = std::clamp(dot_2d(p - a, ab) / length2, 0.0, 1.0);
    const core::Point3 off = p - (a + ab * t);
    const double d = std::hypot(off.x, off.y);
    if (d < best) {
      best = d;
      direction = ab;
    }
  }
  return direction;
}

// Whether a segment of the boundary runs against the centre line beside it: the centre line's
// segment of the same stations where both are sampled alike, else its nearest segment.
bool runs_against(const core::Polyline3& bound, const core::Polyline3& centre) {
  const bool alike = bound.points.size() == centre.points.size();
  for (std::size_t i = 0; i + 1 < bound.points.size(); ++i) {
    const core::Point3 segment = bound.points[i + 1] - bound.points[i];
    if (!(std::hypot(segment.x, segment.y) > kLeastSegment)) continue;
    const core::Point3 along =
        alike ? centre.points[i + 1] - centre.points[i]
              : nearest_direction(centre, (bound.points[i] + bound.points[i + 1]) * 0.5);
    if (dot_2d(segment, along) < 0) return true;
  }
  return false;
}

// The polyline's vertices and the point halfway along it, each with how far along it it lies
// (plan length), nearest to halfway first.
std::vector<std::pair<double, core::Point3>> from_halfway(const core::Polyline3& line) {
  std::vector<std::pair<double, core::Point3>> out;
  double along = 0;
  for (std::size_t i = 0; i < line.points.size(); ++i) {
    if (i > 0) along += core::plan_distance(line.points[i - 1], line.points[i]);
    out.emplace_back(along, line.points[i]);
  }
  const double half = along / 2;
  for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
    const double a = out[i].first;
    const double b = out[i + 1].first;
    if (a <= half && half <= b && b > a) {
      const core::Point3 p = line.points[i] + (line.points[i + 1] - line.points[i]) * ((half - a) / (b - a));
      out.emplace_back(half, p);
      break;
    }
  }
  std::stable_sort(out.begin(), out.end(), [half](const auto& x, const auto& y) {
    return std::fabs(x.first - half) < std::fabs(y.first - half);
  });
  return out;
}

}  // namespace

support::Result<std::optional<WalkwayFold>, Lanelet2Error> walkway_fold(const core::Lane& lane,
                                                                        double step) {
  if (lane.lane_type != core::LaneType::Sidewalk) return std::optional<WalkwayFold>();
  KORVANE_TRY_ASSIGN(const core::Polyline3 left, core::Curve::to_polyline(lane.left_boundary, step));
  KORVANE_TRY_ASSIGN(const core::Polyline3 right,
                     core::Curve::to_polyline(lane.right_boundary, step));
  KORVANE_TRY_ASSIGN(const core::Polyline3 centre, core::Curve::to_polyline(lane.centerline, step));
  if (!runs_against(left, centre) && !runs_against(right, centre)) {
    return std::optional<WalkwayFold>();
  }
  // The point of the centre line nearest halfway along it that lies beyond the start cap and
  // short of the end cap, walking the lane in road order.
  WalkwayFold out;
  for (const auto& [along, hub] : from_halfway(centre)) {
    const bool beyond_start =
        cross_2d(right.points.front() - left.points.front(), hub - left.points.front()) > 0;
    const bool short_of_end =
        cross_2d(right.points.back() - left.points.back(), hub - left.points.back()) < 0;
    if (beyond_start && short_of_end) {
      out.hub = hub;
      break;
    }
  }
  return std::optional<WalkwayFold>(out);
}

}  // namespace korvane::lanelet2_export
