/*
 * Turns a lane's stored curves into lines that run with its traffic. Forward lanes get the curves
 * as they are; backward lanes get reversed ones, and any geometry error goes straight back to the
 * caller. lane_centerline_vertices builds on lane_centerline and then densifies, while
 * lane_centerline_along_travel samples the stored curve and flips the points.
 */
#include "core/map/lane_lines.hpp"

#include <algorithm>
#include <utility>

#include "core/geometry/curve_walk.hpp"

namespace korvane::core {

using support::fail;
using support::Result;

Result<LaneLines, GeometryError> lane_centerline(const Lane& lane, double step) {
  if (lane.direction == Direction::Forward) {
    return LaneLines{lane.left_boundary, lane.right_boundary, lane.centerline};
  }
  // Facing the other way swaps the sides, so the reversed right boundary becomes the traveller's
  // left one.
  auto left = Curve::reversed(lane.right_boundary, step);
  if (!left) return fail(std::move(left).error());
  auto right = Curve::reversed(lane.left_boundary, step);
  if (!right) return fail(std::move(right).error());
  auto centre = Curve::reversed(lane.centerline, step);
  if (!centre) return fail(std::move(centre).error());
  return LaneLines{std::move(left).value(), std::move(right).value(), std::move(centre).value()};
}

Result<std::vector<Point3>, GeometryError> lane_centerline_along_travel(const Lane& lane,
                                                                       double step) {
  auto polyline = Curve::to_polyline(lane.centerline, step);
  if (!polyline) return fail(std::move(polyline).error());
  std::vector<Point3> points = std::move(polyline).value().points;
  // Sampling ran in the stored direction, so both directions share the same vertices and only
  // their order differs.
  if (lane.direction == Direction::Backward) std::reverse(points.begin(), points.end());
  return points;
}

Result<std::vector<Point3>, GeometryError> lane_centerline_vertices(const Lane& lane,
                                                                   double step) {
  auto lines = lane_centerline(lane, step);
  if (!lines) return fail(std::move(lines).error());
  auto polyline = Curve::to_polyline(lines.value().centre, step);
  if (!polyline) return fail(std::move(polyline).error());
  return densified(polyline.value().points, step);
}

}  // namespace korvane::core
