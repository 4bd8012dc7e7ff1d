#include "support/geometry/hilbert_order.hpp"

#include <algorithm>

namespace korvane::support {

namespace {

constexpr std::uint32_t kCells = 0x80000000u;  // cells a side

// The cell of v in [low, low + span], clamped to the grid.
std::uint32_t cell(double v, double low, double span) {
  if (!(span > 0)) return 0;
  const double c = (v - low) / span * static_cast<double>(kCells - 1);
  if (!(c > 0)) return 0;
  if (c >= static_cast<double>(kCells - 1)) return kCells - 1;
  return static_cast<std::uint32_t>(c);
}

}  // namespace

std::uint64_t hilbert_index(std::uint32_t x, std::uint32_t y) {
  // Quadrants are visited lower left, upper left, upper right, lower right. Within a quadrant
  // the point is carried into the frame of the whole curve: the lower left quadrant's curve is
  // the whole one mirrored in the diagonal, the lower right one's mirrored in the other
  // diagonal. Bits above the current one are never read again, so the mirrors may touch them.
  std::uint64_t d = 0;
  for (int k = 30; k >= 0; --k) {
    const std::uint32_t rx = (x >> k) & 1u;
    const std::uint32_t ry = (y >> k) & 1u;
    d = (d << 2) | ((3u * rx) ^ ry);
    const std::uint32_t mirror = 0u - (rx & (ry ^ 1u));  // all ones in the lower right
    x ^= mirror;
    y ^= mirror;
    const std::uint32_t swap = (0u - (ry ^ 1u)) & (x ^ y);  // x ^ y in the lower half
    x ^= swap;
    y ^= swap;
  }
  return d;
}

std::vector<std::uint32_t> hilbert_order(std::span<const PlanPoint> points) {
  std::vector<std::uint32_t> order;
  if (points.empty()) return order;
  double min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
  for (const PlanPoint& p : points) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  // One scale for both axes keeps the cells square.
  const double span = std::max(max_x - min_x, max_y - min_y);
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    keyed[i] = {hilbert_index(cell(points[i].x, min_x, span), cell(points[i].y, min_y, span)),
                static_cast<std::uint32_t>(i)};
  }
  std::sort(keyed.begin(), keyed.end());
  order.reserve(points.size());
  for (const auto& [key, index] : keyed) order.push_back(index);
  return order;
}

}  // namespace korvane::support
