// The segments of a chain of road points, found by place: a search near one segment visits the
// few segments near it, not the whole chain.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "core/geometry/spatial_grid.hpp"
#include "core/structure/station_point.hpp"

namespace korvane::core {

// A box in plan round segments; empty until a point is added.
struct SegmentBox {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  void add(double x, double y) {
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  bool overlaps(const SegmentBox& o) const {
    return max_x >= o.min_x && o.max_x >= min_x && max_y >= o.min_y && o.max_y >= min_y;
  }
  bool finite() const;
};

// The box of the segment from a to b.
SegmentBox segment_box(const StationPoint& a, const StationPoint& b);

// Segments k = 0 … count − 1 of a chain, segment k joining point k to point k + 1 and the
// last point to the first in a ring, kept by their boxes in a cell grid as large as the
// segments are on average.
class SegmentIndex {
 public:
  SegmentIndex(std::span<const StationPoint> points, std::size_t count);

  // The segments whose boxes may overlap `box`, ascending, each once; a segment with a box
  // that is not finite is always among them, and a box that is not finite meets them all.
  void candidates(const SegmentBox& box, std::vector<std::size_t>& out) const;

  // The grid's cell edge, metres.
  double cell() const { return grid_.cell(); }

 private:
  CellGrid<std::size_t> grid_;
  std::vector<std::size_t> unindexed_;
};

}  // namespace korvane::core
