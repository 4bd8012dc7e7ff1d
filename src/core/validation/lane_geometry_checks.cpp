#include "core/validation/lane_geometry_checks.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/geometry/frames.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/road_frame.hpp"
#include "core/keywords/keywords.hpp"
#include "support/format.hpp"

namespace korvane::core {

using I = ValidationIssue;
using support::fail;
using support::format;
using support::Result;

namespace {

void check_edges(const Lane& lane, std::vector<ValidationIssue>& issues) {
  if (static_cast<std::int64_t>(lane.left_edge) != static_cast<std::int64_t>(lane.right_edge) + 1) {
    issues.push_back(I::InvalidBoundary{
        lane.id, format("the lane spans cross-section edges {} and {}, which is not one slot",
                        lane.left_edge, lane.right_edge)});
  }
}

// The boundaries' distance across the road frame against the lane's width at one end.
void check_span(const Road& road, const std::optional<RoadFrameLocator>& frames, const Lane& lane,
                End end, double width_tolerance, std::vector<ValidationIssue>& issues) {
  const bool at_start = end == End::Start;
  const double station = at_start ? lane.station_range.first : lane.station_range.second;
  const Point3 left = at_start ? Curve::start(lane.left_boundary) : Curve::end(lane.left_boundary);
  const Point3 right =
      at_start ? Curve::start(lane.right_boundary) : Curve::end(lane.right_boundary);
  // No frame can be made without a superelevation profile to roll it by.
  if (road.superelevation.pieces.empty()) return;
  const auto frame = frames->frame_at(station);
  if (!frame) return;
  const double span = dot(left - right, frame->left);
  const double width = WidthProfile::width_at(lane.width, station);
  if (std::fabs(span - width) > width_tolerance) {
    issues.push_back(I::InvalidBoundary{
        lane.id, format("at its {} the boundaries span {:.6} m across the cross-section but the "
                        "lane is {:.6} m wide there",
                        end_word(end), span, width)});
  }
}

// What Curve::to_polyline and the length of its result come to for a polyline, read off its
// vertices without sampling: sampling fails on the first segment with no direction (a
// non-finite vertex gives its segments none, so the finiteness check after it never fails),
// then vertices within 1e-9 m of the last kept one are dropped and the rest summed in order.
Result<double, GeometryError> polyline_length(const std::vector<Point3>& points) {
  if (points.size() == 1) return fail(GeometryError::too_few_points(1));
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!unit(points[i] - points[i - 1])) return fail(GeometryError::zero_length_vector());
  }
  if (points.empty()) return fail(GeometryError::too_few_points(0));
  std::size_t kept = 1;
  const Point3* last = &points[0];
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double d = distance(*last, points[i]);
    if (d < kPointEpsilon) continue;
    length += d;
    last = &points[i];
    ++kept;
  }
  if (kept < 2) return fail(GeometryError::too_few_points(kept));
  return length;
}

Result<double, GeometryError> sampled_length(const Curve& curve, double step) {
  if (const auto* line = std::get_if<Polyline3>(&curve.shape)) return polyline_length(line->points);
  const auto polyline = Curve::to_polyline(curve, step);
  if (!polyline) return fail(polyline.error());
  const auto& points = polyline->points;
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += distance(points[i - 1], points[i]);
  return length;
}

void check_curve(const Lane& lane, const Curve& curve, std::string_view name, double step,
                 std::vector<ValidationIssue>& issues) {
  const auto length = sampled_length(curve, step);
  if (!length) {
    issues.push_back(I::InvalidBoundary{lane.id, format("{}: {}", name, length.error().message())});
    return;
  }
  if (*length <= 0) {
    issues.push_back(I::InvalidBoundary{lane.id, format("{} has zero length", name)});
  }
}

}  // namespace

void check_lane_geometry(const Map& map, double width_tolerance,
                         std::vector<ValidationIssue>& issues) {
  const double step = map.metadata.sampling.max_segment_length;
  std::optional<RoadFrameLocator> frames;
  const Road* located = nullptr;
  for (const Lane& lane : map.lanes) {
    check_edges(lane, issues);
    if (const Road* road = map.roads.get(lane.road)) {
      // A road's lanes follow one another: its reference line is sampled once for them all.
      // (check_span makes no frame of a road without superelevation.)
      if (located != road && !road->superelevation.pieces.empty()) {
        frames.emplace(*road, step);
        located = road;
      }
      check_span(*road, frames, lane, End::Start, width_tolerance, issues);
      check_span(*road, frames, lane, End::End, width_tolerance, issues);
    }
    check_curve(lane, lane.left_boundary, "left boundary", step, issues);
    check_curve(lane, lane.right_boundary, "right boundary", step, issues);
    check_curve(lane, lane.centerline, "centerline", step, issues);
  }
}

}  // namespace korvane::core
