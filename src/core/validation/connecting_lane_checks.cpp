#include "core/validation/connecting_lane_checks.hpp"

#include "core/geometry/line_turns.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

// A turn of more than this from one step of a centre line to the next runs back against it
// (90 degrees), and steps shorter than this stand for one point (a centimetre).
constexpr double kTurnedBack = 1.5707963267948966;
constexpr double kShortestStep = 0.01;
constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

void check_connecting_lanes(const Map& map, std::vector<ValidationIssue>& issues) {
  const double step = map.metadata.sampling.max_segment_length;
  for (const Lane& lane : map.lanes) {
    const Road* road = map.roads.get(lane.road);
    if (road == nullptr || !road->junction) continue;
    // A centre line that cannot be sampled is the lane geometry check's to report.
    const auto line = Curve::to_polyline(lane.centerline, step);
    if (!line) continue;
    const auto fold = sharpest_line_turn(line->points, kShortestStep);
    if (fold && fold->angle > kTurnedBack) {
      issues.push_back(ValidationIssue::InvalidBoundary{
          lane.id,
          support::format("its centerline turns back by {:.1} degrees at ({:.3}, {:.3}), so "
                          "the connecting lane folds over itself",
                          fold->angle * kDegreesPerRadian, fold->at.x, fold->at.y)});
    }
  }
}

}  // namespace korvane::core
