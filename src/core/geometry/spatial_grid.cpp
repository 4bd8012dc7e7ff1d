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

namespace {

// The plan offset from p to the segment's nearest point, whose length segment_distance is.
struct Offset {
  double x;
  double y;
};

inline Offset segment_offset(PlanPoint p, const PlanSegment& s) {
  const double dx = s.b.x - s.a.x;
  const double dy = s.b.y - s.a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (!(length2 < 1e-18)) {
    t = ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2;
    t = std::max(0.0, std::min(1.0, t));
  }
  return {p.x - s.a.x - t * dx, p.y - s.a.y - t * dy};
}

// Squares between these bounds are normal numbers, and so are their roots' squares: there the
// rounded square x² + y² is within 3 units in the last place of the true one.
constexpr double kLeastSquare = 1e-280;
constexpr double kMostSquare = 1e280;

}  // namespace

double segment_distance(PlanPoint p, const PlanSegment& s) {
  const Offset o = segment_offset(p, s);
  return std::hypot(o.x, o.y);
}

void SpatialGrid::insert_segment(PlanPoint p1, PlanPoint p2) {
  KORVANE_ASSERT(segments_.size() < std::numeric_limits<std::uint32_t>::max(),
                 "a grid holds fewer than 2^32 entries");
  const auto number = static_cast<std::uint32_t>(segments_.size());
  segments_.push_back(PlanSegment{p1, p2});
  // fmin and fmax ignore a NaN operand when the other is a number.
  grid_.insert_box(number, std::fmin(p1.x, p2.x), std::fmin(p1.y, p2.y), std::fmax(p1.x, p2.x),
                   std::fmax(p1.y, p2.y));
}

GridNearness SpatialGrid::nearest_distance(PlanPoint p, double reach) const {
  const double cell = grid_.cell();
  const CellRange range{grid_cell_index(p.x - reach, cell), grid_cell_index(p.x + reach, cell),
                        grid_cell_index(p.y - reach, cell), grid_cell_index(p.y + reach, cell)};
  bool met = false;
  double best = std::numeric_limits<double>::infinity();
  // A segment whose rounded squared distance exceeds best² by more than the rounding of the
  // squares and of hypot (a unit in the last place) could allow lies farther than best: its
  // hypot cannot be less, so it is passed over without one.
  constexpr double kSlack = 1 + 1e-12;
  double beyond = std::numeric_limits<double>::infinity();
  grid_.visit(range, [&](std::uint32_t number) {
    met = true;
    const Offset o = segment_offset(p, segments_[number]);
    const double square = o.x * o.x + o.y * o.y;
    if (square > beyond && square < kMostSquare) return;
    const double d = std::hypot(o.x, o.y);
    if (d < best) {
      best = d;
      const double bound = d * d;
      beyond = bound > kLeastSquare && bound < kMostSquare
                   ? bound * kSlack
                   : std::numeric_limits<double>::infinity();
    }
  });
  return {met && reach >= best, best};
}

}  // namespace korvane::core
