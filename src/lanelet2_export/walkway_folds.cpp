#include "lanelet2_export/walkway_folds.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "lanelet2_export/boundary_loops.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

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
        core::plan_cross(right.points.front() - left.points.front(), hub - left.points.front()) > 0;
    const bool short_of_end =
        core::plan_cross(right.points.back() - left.points.back(), hub - left.points.back()) < 0;
    if (beyond_start && short_of_end) {
      out.hub = hub;
      break;
    }
  }
  return std::optional<WalkwayFold>(out);
}

}  // namespace korvane::lanelet2_export
