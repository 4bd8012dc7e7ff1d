// Nearest-point queries in plan over a fixed list of points, through a grid of their cells
// searched ring by ring outwards: the answer of a scan of every point without the scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/geometry/point.hpp"
#include "core/geometry/spatial_grid.hpp"

namespace korvane::environment {

class NearestPointIndex {
 public:
  // Keeps a view of `points`, which must outlive the index and stay unchanged.
  explicit NearestPointIndex(std::span<const core::Point3> points);

  // The position of the point nearest (x, y) in plan, the first of equally near ones; points
  // whose distance is not a number never win, and position 0 stands when none is a number.
  // The points must not be empty.
  std::size_t nearest(double x, double y) const;

 private:
  std::size_t scan(double x, double y) const;

  std::span<const core::Point3> points_;
  core::CellGrid<std::uint32_t> grid_;
  core::CellRange extent_;  // the cells holding finite points
};

}  // namespace korvane::environment
