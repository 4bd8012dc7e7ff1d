/*
 * Samples each road's reference line at even stations, compares its height with the ground, and
 * merges consecutive stations off the ground into stretches. Each finished stretch goes to
 * off_ground_footprint, which widens it into a plan ring.
 */
#include "environment/motorway/off_ground_footprints.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "core/structure/linked_road.hpp"
#include "core/structure/plan_path.hpp"

namespace korvane::environment {

namespace {

constexpr double kStationStep = 5.0;
constexpr double kOffGround = 1.5;      // farther than this from the ground is off it
constexpr double kLengthening = 10.0;   // added at either end of a stretch
constexpr double kShortestStretch = 1.0;
constexpr double kMargin = 25.0;        // either side of the road's edges

}  // namespace

void off_ground_footprint(const core::Map& map, const core::RoadId& road, double length,
                          double a, double b, std::vector<PlanRing>& out) {
  // A stretch from 3 to 12 m on a 100 m road becomes 0 to 22 m.
  const double from = std::max(a - kLengthening, 0.0);
  const double to = std::min(b + kLengthening, length);
  // The negated form also refuses a difference that is not a number.
  if (!(to - from > kShortestStretch)) return;
  const core::RoadSpan span{road, from, to};
  auto path = core::structure_plan_path(map, std::span(&span, 1), kMargin);
  if (path) out.push_back(plan_ring(*path));
}

std::vector<PlanRing> off_ground_footprints(const core::Map& map,
                                            std::span<const core::RoadId> roads,
                                            const GroundModel& ground) {
  std::vector<PlanRing> out;
  const double step = map.metadata.sampling.max_segment_length;
  for (const core::RoadId& id : roads) {
    const core::Road* road = map.roads.get(id);
    if (road == nullptr) continue;
    const double length = core::Curve::length(road->reference_line);
    if (!std::isfinite(length) || length < 0) continue;
    // A 12 m road gets three steps of 4 m, so stations 0, 4, 8 and 12; the floor of 1 keeps a road
    // of zero length from dividing by zero.
    const std::uint64_t n = std::max<std::uint64_t>(
        core::to_count(std::ceil(length / kStationStep)), 1);
    if (n > core::kMaxCurvePoints) continue;

    bool open = false;  // a stretch off the ground has started
    double start = 0;
    for (std::uint64_t j = 0; j <= n; ++j) {
      const double s = static_cast<double>(j) * length / static_cast<double>(n);
      const auto sample = core::Curve::sample_at(road->reference_line, s, step);
      // A skipped station neither opens nor closes a stretch, so one already open runs on across
      // it.
      if (!sample) continue;
      const core::Point3& p = sample->point;
      // A structure span ends a stretch however high the road is, and the ground is then not
      // looked up.
      const bool off = core::structure_span_at(*road, s) == nullptr &&
                       std::fabs(p.z - ground_height_at(ground, p.x, p.y)) > kOffGround;
      if (off && !open) {
        open = true;
        start = s;
      } else if (!off && open) {
        open = false;
        off_ground_footprint(map, road->id, length, start, s, out);
      }
    }
    // A stretch still open after the last station has no closing station, so it ends at the road's
    // length.
    if (open) off_ground_footprint(map, road->id, length, start, length, out);
  }
  return out;
}

}  // namespace korvane::environment
