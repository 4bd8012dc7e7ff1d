#include "core/geometry/spatial_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane::core {

std::int64_t grid_cell_index(double v, double cell) {
  const double f = std::floor(v / cell);
  if (std::isnan(f)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (f >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (f < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(f);
}

CellRange grid_cell_range(double min_x, double min_y, double max_x, double max_y, double cell) {
  return {grid_cell_index(min_x, cell), grid_cell_index(max_x, cell), grid_cell_index(min_y, cell),
          grid_cell_index(max_y, cell)};
}

double segment_distance(PlanPoint p, const PlanSegment& s) {
  const double dx = s.b.x - s.a.x;
  const double dy = s.b.y - s.a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (!(length2 < 1e-18)) {
    t = ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2;
    t = std::max(0.0, std::min(1.0, t));
  }
  return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
}

void SpatialGrid::insert_segment(PlanPoint p1, PlanPoint p2) {
  // fmin and fmax ignore a NaN operand when the other is a number.
  grid_.insert(PlanSegment{p1, p2}, std::fmin(p1.x, p2.x), std::fmin(p1.y, p2.y),
               std::fmax(p1.x, p2.x), std::fmax(p1.y, p2.y));
}

GridNearness SpatialGrid::nearest_distance(PlanPoint p, double reach) const {
  const double cell = grid_.cell();
  const CellRange range{grid_cell_index(p.x - reach, cell), grid_cell_index(p.x + reach, cell),
                        grid_cell_index(p.y - reach, cell), grid_cell_index(p.y + reach, cell)};
  bool met = false;
  double best = std::numeric_limits<double>::infinity();
  grid_.visit(range, [&](const PlanSegment& segment) {
    met = true;
    const double d = segment_distance(p, segment);
    if (d < best) best = d;
  });
  return {met && reach >= best, best};
}

}  // namespace korvane::core
