// Nearest-point queries on one sampled line by a grid of its segments: the answers of
// SampledLine::nearest without a scan of every segment.
#pragma once

#include <cstdint>

#include "core/geometry/spatial_grid.hpp"
#include "environment/corridor/sampled_line.hpp"

namespace korvane::environment {

class SampledLineIndex {
 public:
  // Keeps a reference to `line`, which must outlive the index and stay unchanged.
  explicit SampledLineIndex(const SampledLine& line);

  // As SampledLine::nearest: the nearest segment, the first of equal distances.
  StationOffset nearest(core::PlanPoint p) const;

 private:
  const SampledLine& line_;
  core::CellGrid<std::uint32_t> grid_;
  double min_x_ = 0;
  double min_y_ = 0;
  double max_x_ = 0;
  double max_y_ = 0;
};

}  // namespace korvane::environment
