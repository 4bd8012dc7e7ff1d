#include "sumo/winding_lanes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/map/lane_lines.hpp"
#include "core/map/road.hpp"
#include "export/lane_line.hpp"
#include "export/shape_folds.hpp"

namespace korvane::sumo {

namespace {

// The reference line's curvature is taken between samples this far apart, metres: a bend of a
// radius of a few centimetres still turns through less than half a turn between two.
constexpr double kCurvatureStep = 0.1;

// How far past the centre of its road's tightest bend on its side the lane reaches: the largest
// curvature times the offset of the lane's far side from the reference line over the stretch
// of the lane, above 1 where it reaches past (0 where the road cannot be sampled).
double reach_past_centre(const core::Map& map, const core::Lane& lane) {
  const core::Road* road = map.roads.get(lane.road);
  if (road == nullptr) return 0;
  const auto samples = core::Curve::sample(road->reference_line, kCurvatureStep);
  if (!samples) return 0;
  const double offset = std::fabs(lane.left_offset) > std::fabs(lane.right_offset)
                            ? lane.left_offset
                            : lane.right_offset;
  const auto [s0, s1] = lane.station_range;
  double most = 0;
  for (std::size_t i = 1; i < samples->size(); ++i) {
    const core::CurveSample& a = (*samples)[i - 1];
    const core::CurveSample& b = (*samples)[i];
    const double ds = b.station - a.station;
    if (!(ds > 1e-9) || b.station < s0 || a.station > s1) continue;
    double turn = std::atan2(b.tangent.y, b.tangent.x) - std::atan2(a.tangent.y, a.tangent.x);
    turn = std::remainder(turn, 2 * std::numbers::pi);
    most = std::max(most, turn / ds * offset);
  }
  return most;
}

// The plan metres writing the lane's line without its folds takes off; 0 where its line
// cannot be sampled (the edge's own failure then stands).
double fold_metres(const core::Lane& lane, double step) {
  const auto lines = core::lane_centerline(lane, step);
  if (!lines) return 0;
  const auto shape = core::Curve::to_polyline(lines->centre, step);
  if (!shape) return 0;
  const std::vector<core::Point3> joined = exports::lane_line(shape->points);
  const std::vector<core::Point3> unfolded = exports::unfolded_line(joined);
  return exports::fold_loss(shape->points, unfolded).lost;
}

// How much the lane folds: its reach past its bends' centres, and what unfolding its line
// takes off; it folds where either says so.
struct Fold {
  double reach = 0;
  double metres = 0;

  bool folds() const { return reach > 1 || metres > 0; }
  bool operator<(const Fold& other) const {
    return reach != other.reach ? reach < other.reach : metres < other.metres;
  }
};

Fold fold_of(const core::Map& map, const core::Lane& lane, double step) {
  return Fold{reach_past_centre(map, lane), fold_metres(lane, step)};
}

}  // namespace

std::optional<std::size_t> folded_end(const core::Map& map,
                                      std::span<const core::Lane* const> group, double step) {
  if (group.empty()) return std::nullopt;
  const Fold first = fold_of(map, *group.front(), step);
  const Fold last = group.size() > 1 ? fold_of(map, *group.back(), step) : first;
  if (!first.folds() && !last.folds()) return std::nullopt;
  return last < first || !last.folds() ? 0 : group.size() - 1;
}

}  // namespace korvane::sumo
