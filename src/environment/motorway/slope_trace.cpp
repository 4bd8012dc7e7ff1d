#include "environment/motorway/slope_trace.hpp"

#include <algorithm>
#include <cmath>

#include "support/fault.hpp"

namespace korvane::environment {

namespace {

constexpr double kOnGround = 0.3;       // a height difference below this needs no slope
constexpr double kSearchStep = 0.5;     // the probe's step outwards
constexpr int kSearchSteps = 160;       // 80 m of steps
constexpr double kRoadTestFrom = 1.0;   // the probe looks for other roads beyond this
constexpr double kRoadReach = 0.5;      // a road edge this near stops the slope
constexpr double kFillRun = 1.8;        // a fill slope falls 1 m in this many
constexpr double kCutRun = 1.2;         // a cut slope rises 1 m in this many
constexpr double kShortestSlope = 0.75;  // a slope point no farther out is no slope
constexpr double kShortestChord = 1e-9;

}  // namespace

SlopeSample trace_slope(std::span<const core::Point3> edge, std::size_t i, double side,
                        const GroundModel& ground, const core::SpatialGrid& road_edges) {
  const std::size_t n = edge.size();
  KORVANE_ASSERT(n >= 2 && i < n, "a slope is traced from a point of an edge of two or more");
  const core::Point3& p = edge[i];
  const core::Point3& prev = edge[i == 0 ? 0 : i - 1];
  const core::Point3& next = edge[std::min(i + 1, n - 1)];
  const double chord = std::max(core::plan_distance(prev, next), kShortestChord);
  const double nx = side * -(next.y - prev.y) / chord;
  const double ny = side * (next.x - prev.x) / chord;

  const SlopeSample none{p, SlopeKind::None};
  const double diff = p.z - ground_height_at(ground, p.x, p.y);
  if (std::fabs(diff) < kOnGround) return none;
  const bool fill = diff > 0;
  for (int k = 1; k <= kSearchSteps; ++k) {
    const double s = kSearchStep * k;
    const core::PlanPoint u{p.x + s * nx, p.y + s * ny};
    if (s > kRoadTestFrom && road_edges.any_within(u, kRoadReach)) return none;
    const double w = ground_height_at(ground, u.x, u.y);
    const bool meets = fill ? w >= p.z - s / kFillRun : w <= p.z + s / kCutRun;
    if (!meets) continue;
    if (std::hypot(u.x - p.x, u.y - p.y) <= kShortestSlope) return none;
    return {{u.x, u.y, w}, fill ? SlopeKind::Fill : SlopeKind::Cut};
  }
  return none;
}

}  // namespace korvane::environment
