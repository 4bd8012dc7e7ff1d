#include "support/geometry/hilbert_order.hpp"

namespace korvane::support {

namespace {
constexpr std::uint32_t kCells = 0x80000000u;  // cells a side
}  // namespace

std::uint32_t hilbert_cell(double v, double low, double span) {
  if (!(span > 0)) return 0;
  const double c = (v - low) / span * static_cast<double>(kCells - 1);
  if (!(c > 0)) return 0;
  if (c >= static_cast<double>(kCells - 1)) return kCells - 1;
  return static_cast<std::uint32_t>(c);
}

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

}  // namespace korvane::support
