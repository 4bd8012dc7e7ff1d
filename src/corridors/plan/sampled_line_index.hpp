// Nearest-point queries on one sampled line through boxes round runs of its segments: the
// answers of SampledLine::nearest without a scan of every segment.
#pragma once

#include <vector>

#include "corridors/plan/sampled_line.hpp"

namespace korvane::environment {

class SampledLineIndex {
 public:
  // Keeps a reference to `line`, which must outlive the index and stay unchanged.
  explicit SampledLineIndex(const SampledLine& line);

  // As SampledLine::nearest: the nearest segment, the first of equal distances.
  StationOffset nearest(core::PlanPoint p) const;

  struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

 private:
  const SampledLine& line_;
  std::vector<Box> blocks_;  // round each run of kRun segments
  std::vector<Box> groups_;  // round each run of kRun blocks
  bool finite_ = true;       // every sample finite
};

}  // namespace korvane::environment
