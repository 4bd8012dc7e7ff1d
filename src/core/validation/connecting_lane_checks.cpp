#include "core/validation/connecting_lane_checks.hpp"

#include <algorithm>
#include <optional>

#include "core/geometry/line_turns.hpp"
#include "core/map/connecting_lane.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

// A turn of more than this from one step of a centre line to the next runs back against it
// (90 degrees), and steps shorter than this stand for one point (a centimetre).
constexpr double kTurnedBack = 1.5707963267948966;
constexpr double kShortestStep = 0.01;
constexpr double kDegreesPerRadian = 57.29577951308232;
// A bend is tighter than half the lane's width where its radius falls short of it by more than
// this share: the circle through three points of the sampled line sets the radius a little
// short of the curve's own.
constexpr double kBendAllowance = 0.02;

// The tightest bend of the lane's centre line against half its width there, the lane's width
// taken at the station that lies as far along its station range as the bend lies along the line.
struct TightBend {
  LineBend bend;
  double width = 0;
};

std::optional<TightBend> tightest_bend(const Lane& lane, const LineBends& bends) {
  // The lane is nowhere wider than its widest knot: a bend with room for that needs no width.
  double widest = 0;
  for (const WidthKnot& knot : lane.width.knots) widest = std::max(widest, knot.width);
  std::optional<TightBend> tightest;
  double least = 1 - kBendAllowance;
  const auto [first, last] = lane.station_range;
  for (const LineBend& bend : bends.bends) {
    if (!(bend.radius < least * widest / 2)) continue;
    const double share = bends.length > 0 ? bend.along / bends.length : 0.0;
    const double width = WidthProfile::width_at(lane.width, first + (last - first) * share);
    const double room = bend.radius / (width / 2);
    if (room < least) {
      least = room;
      tightest = TightBend{bend, width};
    }
  }
  return tightest;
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
    const auto fold = sharpest_line_turn(line->points, kShortestStep);
    if (fold && fold->angle > kTurnedBack) {
      issues.push_back(ValidationIssue::InvalidBoundary{
          lane.id,
          support::format("its centerline turns back by {:.1} degrees at ({:.3}, {:.3}), so "
                          "the connecting lane folds over itself",
                          fold->angle * kDegreesPerRadian, fold->at.x, fold->at.y)});
      continue;
    }
    // Its plan length along steps of a centimetre or more, no longer than the line's own.
    const LineBends bends = line_bends(line->points, kShortestStep);
    const double apart = plan_distance(line->points.front(), line->points.back());
    if (bends.length > longest_connecting_lane(apart)) {
      issues.push_back(ValidationIssue::InvalidBoundary{
          lane.id, support::format("its centerline runs {:.3} m between ends {:.3} m apart, more "
                                   "than 4 times their distance and 60 m besides, so the "
                                   "connecting lane loops far out of its junction",
                                   bends.length, apart)});
    }
    // A walkway crosses where its sidewalks meet, however tight their corner.
    if (lane.lane_type == LaneType::Sidewalk) continue;
    if (const auto tight = tightest_bend(lane, bends)) {
      issues.push_back(ValidationIssue::InvalidBoundary{
          lane.id,
          support::format("its centerline bends with a radius of {:.3} m at ({:.3}, {:.3}), "
                          "less than half its width of {:.3} m there, so the inner edge of "
                          "the connecting lane folds back",
                          tight->bend.radius, tight->bend.at.x, tight->bend.at.y,
                          tight->width)});
    }
  }
}

}  // namespace korvane::core
