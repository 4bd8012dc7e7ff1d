#include "environment/corridor/sampled_line_index.hpp"

#include <cmath>
#include <limits>

#include "support/fault.hpp"

namespace korvane::environment {

namespace {

// Samples lie at most 5 m apart.
constexpr double kCell = 10.0;

}  // namespace

SampledLineIndex::SampledLineIndex(const SampledLine& line) : line_(line), grid_(kCell) {
  const auto& samples = line.samples;
  KORVANE_ASSERT(samples.size() < std::numeric_limits<std::uint32_t>::max(),
                 "a sampled line has fewer than 2^32 samples");
  min_x_ = min_y_ = std::numeric_limits<double>::infinity();
  max_x_ = max_y_ = -std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
    const LineSample& a = samples[j];
    const LineSample& b = samples[j + 1];
    const double x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    const double y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    grid_.insert(static_cast<std::uint32_t>(j), x0, y0, x1, y1);
    min_x_ = std::fmin(min_x_, x0);
    min_y_ = std::fmin(min_y_, y0);
    max_x_ = std::fmax(max_x_, x1);
    max_y_ = std::fmax(max_y_, y1);
  }
}

StationOffset SampledLineIndex::nearest(core::PlanPoint p) const {
  const auto& samples = line_.samples;
  // A point or a sample that is not finite is answered by the scan, which decides ties
  // between not-a-number distances its own way.
  if (samples.size() < 2 || grid_.size() + 1 != samples.size() || !std::isfinite(p.x) ||
      !std::isfinite(p.y)) {
    return SampledLine::nearest(line_, p);
  }
  std::size_t best = 0;
  SegmentFoot best_foot{std::numeric_limits<double>::infinity(), 0};
  // Squares of growing half-side r round p. A segment within distance d of p meets every
  // square with r ≥ d, so once the best distance is well inside the square no segment
  // outside it can be nearer or as near.
  for (double r = kCell;; r *= 2) {
    const core::CellRange cells =
        core::grid_cell_range(p.x - r, p.y - r, p.x + r, p.y + r, grid_.cell());
    grid_.visit(cells, [&](std::uint32_t j) {
      const SegmentFoot foot = segment_foot(line_, j, p);
      if (foot.distance < best_foot.distance ||
          (foot.distance == best_foot.distance && j < best)) {
        best = j;
        best_foot = foot;
      }
    });
    const bool covers_all =
        p.x - r <= min_x_ && p.y - r <= min_y_ && p.x + r >= max_x_ && p.y + r >= max_y_;
    if (best_foot.distance <= 0.5 * r || covers_all) break;
  }
  return station_offset_on(line_, best, p, best_foot.t);
}

}  // namespace korvane::environment
