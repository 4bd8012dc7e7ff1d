/*
 * Files the segments of a chain in a cell grid by their boxes and answers which of them may lie
 * near a given box. The constructor picks the cell size from the segments' average extent and
 * fills the grid once; each query then gathers from the grid and adds the segments kept outside
 * it.
 */
#include "core/structure/segment_index.hpp"

#include <cmath>
#include <cstdint>

namespace korvane::core {

namespace {

double mean_extent(std::span<const StationPoint> points, std::size_t count) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t k = 0; k < count; ++k) {
    // The remainder closes a ring: with 4 points, segment 3 joins point 3 to point 0.
    const SegmentBox box = segment_box(points[k], points[(k + 1) % points.size()]);
    const double extent = std::max(box.max_x - box.min_x, box.max_y - box.min_y);
    if (!std::isfinite(extent)) continue;
    sum += extent;
    ++n;
  }
  const double mean = n == 0 ? 0.0 : sum / static_cast<double>(n);
  // The floor of 0.5 m keeps the cell edge positive when there are no segments or they have no
  // extent.
  return std::isfinite(mean) && mean > 0.5 ? mean : 0.5;
}

}  // namespace

bool SegmentBox::finite() const {
  return std::isfinite(min_x) && std::isfinite(min_y) && std::isfinite(max_x) &&
         std::isfinite(max_y);
}

SegmentBox segment_box(const StationPoint& a, const StationPoint& b) {
  SegmentBox box;
  box.add(a.x, a.y);
  box.add(b.x, b.y);
  return box;
}

SegmentIndex::SegmentIndex(std::span<const StationPoint> points, std::size_t count)
    : grid_(mean_extent(points, count)) {
  for (std::size_t k = 0; k < count; ++k) {
    const SegmentBox box = segment_box(points[k], points[(k + 1) % points.size()]);
    if (box.finite()) {
      grid_.insert(k, box.min_x, box.min_y, box.max_x, box.max_y);
    } else {
      unindexed_.push_back(k);
    }
  }
}

void SegmentIndex::candidates(const SegmentBox& box, std::vector<std::size_t>& out) const {
  out.clear();
  const CellRange everywhere{std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max(),
                             std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max()};
  grid_.visit(box.finite() ? grid_cell_range(box.min_x, box.min_y, box.max_x, box.max_y,
                                             grid_.cell())
                           : everywhere,
              [&](std::size_t k) { out.push_back(k); });
  // These have no place in the grid, so every answer must include them.
  out.insert(out.end(), unindexed_.begin(), unindexed_.end());
  // Gives the ascending order and brings equal numbers together, which unique needs.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace korvane::core
