// A spatial order of plan points: along a Hilbert curve over their bounding box, so that points
// near each other in the order are near each other in the plan.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace korvane::support {

// The position of (x, y) along the Hilbert curve that fills the square [0, 2^31)².
std::uint64_t hilbert_index(std::uint32_t x, std::uint32_t y);

// The cell of v along an axis running from `low` over `span` in 2^31 cells, clamped to them.
std::uint32_t hilbert_cell(double v, double low, double span);

// The indices of `points` (anything with x and y) in Hilbert order over their bounding box,
// points in one cell by index. Every coordinate must be finite.
template <class P>
std::vector<std::uint32_t> hilbert_order(std::span<const P> points) {
  std::vector<std::uint32_t> order;
  if (points.empty()) return order;
  double min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
  for (const P& p : points) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  // One scale for both axes keeps the cells square.
  const double span = std::max(max_x - min_x, max_y - min_y);
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    keyed[i] = {hilbert_index(hilbert_cell(points[i].x, min_x, span), hilbert_cell(points[i].y, min_y, span)),
                static_cast<std::uint32_t>(i)};
  }
  std::sort(keyed.begin(), keyed.end());
  order.reserve(points.size());
  for (const auto& [key, index] : keyed) order.push_back(index);
  return order;
}

}  // namespace korvane::support
