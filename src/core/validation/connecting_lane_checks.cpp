#include "core/validation/connecting_lane_checks.hpp"

#include <cmath>
#include <optional>

#include "support/format.hpp"

namespace korvane::core {

namespace {

// A turn of more than this from one step of a centre line to the next runs back against it
// (90 degrees), and steps shorter than this stand for one point (a centimetre).
constexpr double kTurnedBack = 1.5707963267948966;
constexpr double kShortestStep = 0.01;
constexpr double kDegreesPerRadian = 57.29577951308232;

struct Fold {
  double turn = 0;  // radians
  Point3 at;
};

// The sharpest turn of the plan line through `points` where it turns back, if it does.
std::optional<Fold> sharpest_fold(const std::vector<Point3>& points) {
  std::optional<Fold> sharpest;
  if (points.empty()) return sharpest;
  Point3 kept = points.front();
  std::optional<Point3> before;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point3 step{points[i].x - kept.x, points[i].y - kept.y, 0};
    if (std::hypot(step.x, step.y) < kShortestStep) continue;
    if (before) {
      const double turn =
          std::atan2(std::fabs(plan_cross(*before, step)), plan_dot(*before, step));
      if (turn > kTurnedBack && (!sharpest || turn > sharpest->turn)) sharpest = Fold{turn, kept};
    }
    before = step;
    kept = points[i];
  }
  return sharpest;
}

}  // namespace

void check_connecting_lanes(const Map& map, std::vector<ValidationIssue>& issues) {
  const double step = map.metadata.sampling.max_segment_length;
  for (const Lane& lane : map.lanes) {
    const Road* road = map.roads.get(lane.road);
    if (road == nullptr || !road->junction) continue;
    // A centre line that cannot be sampled is the lane geometry check's to report.
    const auto line = Curve::to_polyline(lane.centerline, step);
    if (!line) continue;
    if (const auto fold = sharpest_fold(line->points)) {
      issues.push_back(ValidationIssue::InvalidBoundary{
          lane.id,
          support::format("its centerline turns back by {:.1} degrees at ({:.3}, {:.3}), so "
                          "the connecting lane folds over itself",
                          fold->turn * kDegreesPerRadian, fold->at.x, fold->at.y)});
    }
  }
}

}  // namespace korvane::core
