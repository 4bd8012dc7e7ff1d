#include "core/validation/lane_geometry_checks.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/geometry/frames.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/road_frame.hpp"
#include "core/keywords/keywords.hpp"
#include "support/format.hpp"

namespace korvane::core {

using I = ValidationIssue;
using support::format;

namespace {

void check_edges(const Lane& lane, std::vector<ValidationIssue>& issues) {
  if (static_cast<std::int64_t>(lane.left_edge) != static_cast<std::int64_t>(lane.right_edge) + 1) {
    issues.push_back(I::InvalidBoundary{
        lane.id, format("the lane spans cross-section edges {} and {}, which is not one slot",
                        lane.left_edge, lane.right_edge)});
  }
}

// The boundaries' distance across the road frame against the lane's width at one end.
void check_span(const Road& road, const Lane& lane, End end, double step, double width_tolerance,
                std::vector<ValidationIssue>& issues) {
  const bool at_start = end == End::Start;
  const double station = at_start ? lane.station_range.first : lane.station_range.second;
  const Point3 left = at_start ? Curve::start(lane.left_boundary) : Curve::end(lane.left_boundary);
  const Point3 right =
      at_start ? Curve::start(lane.right_boundary) : Curve::end(lane.right_boundary);
  // No frame can be made without a superelevation profile to roll it by.
  if (road.superelevation.pieces.empty()) return;
  const auto frame = road_frame_at(road, station, step);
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

void check_curve(const Lane& lane, const Curve& curve, std::string_view name, double step,
                 std::vector<ValidationIssue>& issues) {
  const auto polyline = Curve::to_polyline(curve, step);
  if (!polyline) {
    issues.push_back(I::InvalidBoundary{lane.id, format("{}: {}", name, polyline.error().message())});
    return;
  }
  const auto& points = polyline->points;
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += distance(points[i - 1], points[i]);
  if (length <= 0) issues.push_back(I::InvalidBoundary{lane.id, format("{} has zero length", name)});
}

}  // namespace

void check_lane_geometry(const Map& map, double width_tolerance,
                         std::vector<ValidationIssue>& issues) {
  const double step = map.metadata.sampling.max_segment_length;
  for (const Lane& lane : map.lanes) {
    check_edges(lane, issues);
    if (const Road* road = map.roads.get(lane.road)) {
      check_span(*road, lane, End::Start, step, width_tolerance, issues);
      check_span(*road, lane, End::End, step, width_tolerance, issues);
    }
    check_curve(lane, lane.left_boundary, "left boundary", step, issues);
    check_curve(lane, lane.right_boundary, "right boundary", step, issues);
    check_curve(lane, lane.centerline, "centerline", step, issues);
  }
}

}  // namespace korvane::core
