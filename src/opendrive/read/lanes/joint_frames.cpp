/*
 * Picks a section's run of samples out of the road's frames and settles which sample stands at
 * each end. The run is found by station, a doubled sample at either end is reduced to its second,
 * and a frame given by the caller can then be put at the start or the end. Samples must ascend by
 * station, since the run's start is found by binary search.
 */
#include "opendrive/read/lanes/joint_frames.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "opendrive/read/geometry/elevation.hpp"

namespace korvane::opendrive {

namespace {

// The samples of the section: [first, last).
struct SampleRange {
  std::size_t first = 0;
  std::size_t last = 0;
};

SampleRange section_range(const core::RoadFrames& frames, double start, double end) {
  const auto& samples = frames.samples;
  const auto first = static_cast<std::size_t>(
      std::lower_bound(samples.begin(), samples.end(), start - kStationSlack,
                       [](const core::CurveSample& sample, double value) {
                         return sample.station < value;
                       }) -
      samples.begin());
  // Both ends are inclusive within the slack, so a jump at the section's border brings in both of
  // its samples.
  std::size_t last = first;
  while (last < samples.size() && samples[last].station <= end + kStationSlack) ++last;
  return {first, last};
}

void append(core::RoadFrames& out, const core::RoadFrames& frames, std::size_t i) {
  out.samples.push_back(frames.samples[i]);
  out.left.push_back(frames.left[i]);
  out.roll.push_back(frames.roll[i]);
  out.up.push_back(frames.up[i]);
}

bool at_station(const core::CurveSample& sample, double station) {
  return std::fabs(sample.station - station) < kStationSlack;
}

}  // namespace

std::optional<core::RoadFrames> frames_off_jumps(const core::RoadFrames& frames, double start,
                                                 double end) {
  const auto& samples = frames.samples;
  const auto [first, last] = section_range(frames, start, end);
  // With two samples, dropping one would leave no stretch to lay lanes on; this also keeps `last -
  // 2` from wrapping below zero.
  if (last - first < 3) return std::nullopt;
  const auto jump = [&](std::size_t i) {
    return std::fabs(samples[i + 1].station - samples[i].station) < kStationSlack;
  };
  const bool at_start = jump(first);
  const bool at_end = jump(last - 2);
  if (!at_start && !at_end) return std::nullopt;
  core::RoadFrames out;
  for (std::size_t i = first; i < last; ++i) {
    // Stations 40, 40, 60, 80, 80 keep the second 40, the 60 and the second 80.
    if ((at_start && i == first) || (at_end && i == last - 2)) continue;
    append(out, frames, i);
  }
  return out;
}

core::RoadFrames frames_with_ends(const core::RoadFrames& frames, double start, double end,
                                  const std::optional<core::RoadFrames>& at_start,
                                  const std::optional<core::RoadFrames>& at_end) {
  std::optional<core::RoadFrames> own = frames_off_jumps(frames, start, end);
  if (!own) {
    own.emplace();
    const auto [first, last] = section_range(frames, start, end);
    for (std::size_t i = first; i < last; ++i) append(*own, frames, i);
  }
  core::RoadFrames out;
  // The section's own first sample stays after this one, so the start becomes a jump again, this
  // time on purpose.
  if (at_start) append(out, *at_start, 0);
  for (std::size_t i = 0; i < own->size(); ++i) {
    // Every own sample at the end station goes, or the lanes would step across to `at_end` there.
    if (at_end && at_station(own->samples[i], end)) continue;
    append(out, *own, i);
  }
  if (at_end) append(out, *at_end, 0);
  return out;
}

}  // namespace korvane::opendrive
