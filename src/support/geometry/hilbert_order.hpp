// A spatial order of plan points: along a Hilbert curve over their bounding box, so that points
// near each other in the order are near each other in the plan.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace korvane::support {

struct PlanPoint {
  double x = 0;
  double y = 0;
};

// The position of (x, y) along the Hilbert curve that fills the square [0, 2^31)².
std::uint64_t hilbert_index(std::uint32_t x, std::uint32_t y);

// The indices of `points` in Hilbert order over their bounding box (a grid of 2^31 cells a side),
// points in one cell by index. Every coordinate must be finite.
std::vector<std::uint32_t> hilbert_order(std::span<const PlanPoint> points);

}  // namespace korvane::support
