#include "opendrive/read/links/link_readings.hpp"

#include "core/geometry/curve.hpp"
#include "core/map/junction.hpp"

namespace korvane::opendrive {

core::End entry_end(const core::Lane& lane) {
  return lane.direction == core::Direction::Forward ? core::End::Start : core::End::End;
}

std::optional<core::Point3> lane_end_point(const core::Map& map, const core::LaneEndpoint& end) {
  const core::Lane* lane = map.lanes.get(end.lane);
  if (lane == nullptr) return std::nullopt;
  return end.end == core::End::Start ? core::Curve::start(lane->centerline)
                                     : core::Curve::end(lane->centerline);
}

std::optional<double> lane_end_gap(const core::Map& map, const core::LaneEndpoint& a,
                                   const core::LaneEndpoint& b) {
  const std::optional<core::Point3> p = lane_end_point(map, a);
  const std::optional<core::Point3> q = lane_end_point(map, b);
  if (!p || !q) return std::nullopt;
  return core::distance(*p, *q);
}

std::optional<double> reading_gap(const core::Map& map, const LaneEndPairs& pairs) {
  std::optional<double> widest;
  for (const auto& [a, b] : pairs) {
    const std::optional<double> gap = lane_end_gap(map, a, b);
    if (gap && !(widest && *widest >= *gap)) widest = gap;
  }
  return widest;
}

bool joins_lanes(const core::Map& map, const LaneEndPairs& pairs) {
  for (const auto& [a, b] : pairs) {
    const core::Lane* lane_a = map.lanes.get(a.lane);
    const core::Lane* lane_b = map.lanes.get(b.lane);
    if (lane_a == nullptr || lane_b == nullptr || a.lane == b.lane) return false;
    if ((a.end == entry_end(*lane_a)) == (b.end == entry_end(*lane_b))) return false;
    const std::optional<double> gap = lane_end_gap(map, a, b);
    if (!gap || !(*gap <= kLaneEndsMeet)) return false;
  }
  return true;
}

std::size_t meeting_reading(const core::Map& map, std::span<const LaneEndPairs> readings) {
  if (readings.empty()) return 0;
  const std::optional<double> stated = reading_gap(map, readings.front());
  if (!stated || !(*stated > core::kJointTolerance) || joins_lanes(map, readings.front())) {
    return 0;
  }
  std::size_t chosen = 0;
  double closest = *stated;
  for (std::size_t k = 1; k < readings.size(); ++k) {
    if (readings[k].empty() || !joins_lanes(map, readings[k])) continue;
    const std::optional<double> gap = reading_gap(map, readings[k]);
    if (*gap < closest) {
      chosen = k;
      closest = *gap;
    }
  }
  return chosen;
}

}  // namespace korvane::opendrive
