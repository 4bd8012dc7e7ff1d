#include "corridors/plan/sampled_line_index.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace korvane::environment {

namespace {

using Box = SampledLineIndex::Box;

constexpr std::size_t kRun = 32;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Box empty_box() { return {kInfinity, kInfinity, -kInfinity, -kInfinity}; }

void extend(Box& box, const Box& other) {
  box.x0 = std::min(box.x0, other.x0);
  box.y0 = std::min(box.y0, other.y0);
  box.x1 = std::max(box.x1, other.x1);
  box.y1 = std::max(box.y1, other.y1);
}

// The square of the least distance from p to any point of the box.
double box_distance2(const Box& box, core::PlanPoint p) {
  const double dx = std::max({box.x0 - p.x, 0.0, p.x - box.x1});
  const double dy = std::max({box.y0 - p.y, 0.0, p.y - box.y1});
  return dx * dx + dy * dy;
}

// Boxes round consecutive runs of kRun boxes.
std::vector<Box> runs_of(const std::vector<Box>& boxes) {
  std::vector<Box> out;
  out.reserve(boxes.size() / kRun + 1);
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    if (k % kRun == 0) out.push_back(empty_box());
    extend(out.back(), boxes[k]);
  }
  return out;
}

}  // namespace

SampledLineIndex::SampledLineIndex(const SampledLine& line) : line_(line) {
  const auto& samples = line.samples;
  std::vector<Box> segments;
  segments.reserve(samples.size());
  for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
    const LineSample& a = samples[j];
    const LineSample& b = samples[j + 1];
    finite_ = finite_ && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) &&
              std::isfinite(b.y);
    segments.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                        std::max(a.y, b.y)});
  }
  blocks_ = runs_of(segments);
  groups_ = runs_of(blocks_);
}

StationOffset SampledLineIndex::nearest(core::PlanPoint p) const {
  const auto& samples = line_.samples;
  // Not-a-number distances are ordered by the scan's own rule.
  if (samples.size() < 2 || !finite_ || !std::isfinite(p.x) || !std::isfinite(p.y)) {
    return SampledLine::nearest(line_, p);
  }
  const std::size_t segments = samples.size() - 1;
  // A box is passed over only when it lies clearly beyond the best distance, so that
  // rounding in a segment's distance cannot hide an equal or nearer one inside it.
  const double slack = 1e-9 * (1 + std::max(std::fabs(p.x), std::fabs(p.y)));
  std::size_t best = 0;
  SegmentFoot best_foot{kInfinity, 0};

  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(groups_.size());
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    order.push_back({box_distance2(groups_[g], p), g});
  }
  std::sort(order.begin(), order.end());
  std::array<std::pair<double, std::size_t>, kRun> near_blocks;
  // Squared bounds against the squared best distance with its slack.
  const auto beyond = [&](double bound2) {
    const double reach = best_foot.distance + slack;
    return bound2 > reach * reach;
  };
  for (const auto& [bound2, g] : order) {
    if (beyond(bound2)) break;
    // Nearest blocks first, so that the best distance shrinks early and prunes the rest.
    const std::size_t first_block = g * kRun;
    const std::size_t count = std::min(blocks_.size(), first_block + kRun) - first_block;
    for (std::size_t k = 0; k < count; ++k) {
      near_blocks[k] = {box_distance2(blocks_[first_block + k], p), first_block + k};
    }
    std::sort(near_blocks.begin(), near_blocks.begin() + count);
    for (std::size_t k = 0; k < count; ++k) {
      const auto& [block_bound2, b] = near_blocks[k];
      if (beyond(block_bound2)) break;
      const std::size_t last = std::min(segments, (b + 1) * kRun);
      for (std::size_t j = b * kRun; j < last; ++j) {
        const SegmentFoot foot = segment_foot(line_, j, p);
        if (foot.distance < best_foot.distance ||
            (foot.distance == best_foot.distance && j < best)) {
          best = j;
          best_foot = foot;
        }
      }
    }
  }
  return station_offset_on(line_, best, p, best_foot.t);
}

}  // namespace korvane::environment
