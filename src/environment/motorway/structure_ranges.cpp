/*
 * Turns classified samples into station stretches: runs of one class are found, merged over short
 * gaps, widened under the threshold, then dropped if too short. The work is done on sample
 * indices, and stations are read off at the end. Samples must come in ascending station order,
 * since gaps and lengths are station differences and the mask sweeps forwards through samples and
 * ranges together.
 */
#include "environment/motorway/structure_ranges.hpp"

#include <algorithm>
#include <cstddef>

namespace korvane::environment {

namespace {

constexpr double kMergeGap = 50.0;       // m of stations under which two runs join
constexpr double kShortestRange = 30.0;  // m

// Both indices are inclusive, so a run of one sample has first equal to last.
struct Run {
  std::size_t first = 0;
  std::size_t last = 0;
};

// Strict on both sides: with a threshold of 5 a bridge clearance of 5.0 does not pass, and with
// 7.6 a tunnel clearance of −8 does.
bool beyond(const ClassifiedSample& sample, SampleClass kind, double threshold) {
  return kind == SampleClass::NeedsBridge ? sample.clearance > threshold
                                          : sample.clearance < -threshold;
}

bool on_structure(const ClassifiedSample& sample) {
  return sample.kind == SampleClass::OnStructure;
}

std::vector<Run> runs_of(std::span<const ClassifiedSample> samples, SampleClass kind) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i].kind != kind) continue;
    if (!runs.empty() && runs.back().last + 1 == i) {
      runs.back().last = i;
    } else {
      runs.push_back({i, i});
    }
  }
  return runs;
}

std::vector<Run> merged_runs(std::span<const ClassifiedSample> samples, std::vector<Run> runs) {
  std::vector<Run> merged;
  for (const Run& run : runs) {
    if (!merged.empty()) {
      Run& before = merged.back();
      // The slice takes in the end samples of both runs, but these have the wanted class, so only
      // a sample between them can prevent the merge.
      const auto between = samples.subspan(before.last, run.first - before.last + 1);
      if (std::none_of(between.begin(), between.end(), on_structure) &&
          samples[run.first].station - samples[before.last].station < kMergeGap) {
        // Later gaps are then measured from this new end, so several runs can chain into one. A
        // run ending at station 100 takes in one starting at 149, but not one starting at 150.
        before.last = run.last;
        continue;
      }
    }
    merged.push_back(run);
  }
  return merged;
}

}  // namespace

std::vector<Stretch> structure_ranges(std::span<const ClassifiedSample> samples, SampleClass kind,
                                      double threshold) {
  const auto widens = [&](std::size_t i) {
    return !on_structure(samples[i]) && beyond(samples[i], kind, threshold);
  };
  std::vector<Run> ranges;
  for (Run run : merged_runs(samples, runs_of(samples, kind))) {
    // A run that reaches back to the range before joins it however much further it would
    // widen, and one ending within that range widens no further than the range did: walking
    // only the samples no earlier walk passed keeps the widening linear.
    const std::size_t floor = ranges.empty() ? 0 : ranges.back().last;
    while (run.first > floor && widens(run.first - 1)) --run.first;
    // The walk back stops at the last sample of the range before, so reaching that index means the
    // two touch.
    const bool joins = !ranges.empty() && run.first <= ranges.back().last;
    if (!joins || run.last > ranges.back().last) {
      while (run.last + 1 < samples.size() && widens(run.last + 1)) ++run.last;
    }
    if (joins) {
      // The range before may have widened past this whole run, so its end must not move back.
      ranges.back().last = std::max(ranges.back().last, run.last);
    } else {
      ranges.push_back(run);
    }
  }
  std::vector<Stretch> out;
  for (const Run& range : ranges) {
    const double from = samples[range.first].station;
    const double to = samples[range.last].station;
    // A range of one sample has length 0 and drops out, while one of exactly 30 m stays.
    if (to - from >= kShortestRange) out.push_back({from, to});
  }
  return out;
}

std::vector<bool> structure_sample_mask(std::span<const ClassifiedSample> samples) {
  std::vector<bool> mask(samples.size(), false);
  const auto mark = [&](const std::vector<Stretch>& ranges) {
    // The ranges ascend and do not overlap, so `r` only moves forwards. Both end stations count as
    // inside.
    std::size_t r = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double s = samples[i].station;
      while (r < ranges.size() && ranges[r].to < s) ++r;
      if (r < ranges.size() && ranges[r].from <= s) mask[i] = true;
    }
  };
  mark(structure_ranges(samples, SampleClass::NeedsBridge, kBridgeEndHeight));
  mark(structure_ranges(samples, SampleClass::NeedsTunnel, kTunnelEndDepth));
  return mask;
}

}  // namespace korvane::environment
