#include "environment/structure_zones/zone_height.hpp"

#include <cmath>
#include <cstdint>
#include <limits>


namespace korvane::environment {

namespace {

constexpr double kTunnelEase = 40.0;

double distance2(const core::Point3& a, double x, double y) {
  const double dx = x - a.x;
  const double dy = y - a.y;
  return dx * dx + dy * dy;
}

// The sample nearest (x, y) among those in the cells the square of half-side r touches,
// walked column by column; all samples when those cells hold none. The first found wins a tie.
const SpanSample& nearest_sample(const StructureZone& zone, double x, double y, double r) {
  const double cell = zone.sample_index.cell();
  const core::CellRange range{core::grid_cell_index(x - r, cell), core::grid_cell_index(x + r, cell),
                              core::grid_cell_index(y - r, cell), core::grid_cell_index(y + r, cell)};
  const SpanSample* best = nullptr;
  double best_d2 = std::numeric_limits<double>::infinity();
  zone.sample_index.visit(range, [&](std::uint32_t k) {
    const SpanSample& s = zone.samples[k];
    const double d2 = distance2(s.point, x, y);
    if (!best || d2 < best_d2) {
      best = &s;
      best_d2 = d2;
    }
  });
  if (best) return *best;
  for (const SpanSample& s : zone.samples) {
    const double d2 = distance2(s.point, x, y);
    if (!best || d2 < best_d2) {
      best = &s;
      best_d2 = d2;
    }
  }
  return *best;
}

}  // namespace

double zone_reach(const StructureZone& zone, double cell) {
  return zone.bridge ? 1.5 * cell : 1.5 * cell + kTunnelEase;
}

double zone_height(const StructureZone& zone, double x, double y, double h, double cell) {
  const double r = zone_reach(zone, cell);
  if (x < zone.min_x - r || x > zone.max_x + r || y < zone.min_y - r || y > zone.max_y + r) {
    return h;
  }
  double d0 = 0;
  if (!zone.ring_index.contains(core::PlanPoint{x, y})) {
    const core::GridNearness near = zone.outline_index.nearest_distance({x, y}, r);
    if (!near.found) return h;
    d0 = near.distance;
  }
  if (zone.samples.empty()) return h;
  const SpanSample& sample = nearest_sample(zone, x, y, r);
  const double z = sample.point.z;
  const double close = 1.5 * cell;
  if (!zone.bridge) {
    const double ahead = (x - sample.point.x) * sample.direction.x +
                         (y - sample.point.y) * sample.direction.y;
    if (sample.end && ahead > 0) return h;
    const double s = std::fmin(std::fmax((d0 - close) / ((close + kTunnelEase) - close), 0.0), 1.0);
    const double a = s * s * (3 - 2 * s);
    const double v = a * h + (1 - a) * (z + zone.depth);
    // fmax keeps h where v is not a number and takes v where h is not.
    return std::fmax(h, v);
  }
  if (sample.interior && d0 <= close) return std::fmin(h, z - zone.depth);
  return h;
}

}  // namespace korvane::environment
