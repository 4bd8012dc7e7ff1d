#include "environment/motorway/structure_ranges.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvane::environment {
namespace {

// Marks a sample on an existing structure.
constexpr double kOn = 1e9;

// Samples 5 m apart, given as runs of (count, clearance), classed as over dry land; kOn marks
// samples on a structure.
std::vector<ClassifiedSample> line(const std::vector<std::pair<int, double>>& runs) {
  std::vector<ClassifiedSample> out;
  for (const auto& [count, c] : runs) {
    for (int k = 0; k < count; ++k) {
      SampleClass kind = SampleClass::Earthwork;
      if (c == kOn) {
        kind = SampleClass::OnStructure;
      } else if (c > kBridgeStartHeight) {
        kind = SampleClass::NeedsBridge;
      } else if (c < -kTunnelStartDepth) {
        kind = SampleClass::NeedsTunnel;
      }
      out.push_back({static_cast<double>(out.size()) * 5, c == kOn ? 0 : c, kind});
    }
  }
  return out;
}

TEST(StructureRanges, RunsMergeWidenAndShortOnesAreDropped) {
  const struct {
    const char* what;
    std::vector<std::pair<int, double>> runs;
    std::vector<Stretch> bridges;
  } cases[] = {
      // Runs 9 m up, 0–40 m and from 80 m (40 m apart) or from 100 m (60 m apart).
      {"40 m apart merge", {{9, 9}, {7, 0}, {9, 9}}, {{0, 120}}},
      {"60 m apart stay two", {{9, 9}, {11, 0}, {9, 9}}, {{0, 40}, {100, 140}}},
      // 15 m of run widened by one sample 6 m up at each side: 25 m dropped, 30 m kept.
      {"25 m dropped", {{1, 0}, {1, 6}, {4, 9}, {1, 6}, {1, 0}}, {}},
      {"30 m kept", {{1, 0}, {1, 6}, {5, 9}, {1, 6}, {1, 0}}, {{5, 35}}},
      // Widening runs out at 5 m above the ground and at the profile's end.
      {"widened to 5 m", {{1, 5}, {1, 5.5}, {6, 9}, {2, 5.5}}, {{5, 45}}},
      // Runs too far apart to merge whose widening meets make one range.
      {"widened runs join", {{9, 9}, {11, 6}, {9, 9}}, {{0, 140}}},
      // A sample on a structure keeps runs 40 m apart from merging and stops the widening.
      {"structure between", {{9, 9}, {3, 0}, {1, kOn}, {3, 0}, {9, 9}}, {{0, 40}, {80, 120}}},
      {"structure stops widening", {{1, 6}, {1, kOn}, {1, 6}, {7, 9}, {1, 6}}, {{10, 50}}},
      {"no run", {{20, 7}}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(structure_ranges(line(c.runs), SampleClass::NeedsBridge, kBridgeEndHeight),
              c.bridges)
        << c.what;
  }
}

TEST(StructureRanges, TunnelsStartBelow15Point6AndRunOutAt7Point6) {
  const auto samples = line({{1, -7}, {1, -8}, {7, -16}, {1, -8}, {1, -15}});
  EXPECT_EQ(structure_ranges(samples, SampleClass::NeedsTunnel, kTunnelEndDepth),
            (std::vector<Stretch>{{5, 50}}));
  EXPECT_TRUE(structure_ranges(samples, SampleClass::NeedsBridge, kBridgeEndHeight).empty());
}

TEST(StructureRanges, MaskFlagsSamplesWithinBridgeOrTunnelRanges) {
  const auto samples = line({{1, 0}, {1, 6}, {6, 9}, {2, 0}, {7, -16}, {1, -8}, {1, 0}});
  std::vector<bool> expected(samples.size(), false);
  for (std::size_t i = 1; i <= 7; ++i) expected[i] = true;    // 5–35 m
  for (std::size_t i = 10; i <= 17; ++i) expected[i] = true;  // 50–85 m
  EXPECT_EQ(structure_sample_mask(samples), expected);
}

// The ranges as the steps read when taken literally: every merged run widened as far as it
// goes, however much of the samples that walks again.
std::vector<Stretch> literal_ranges(const std::vector<ClassifiedSample>& s, SampleClass kind,
                                    double threshold) {
  const auto on = [&](std::size_t i) { return s[i].kind == SampleClass::OnStructure; };
  const auto widens = [&](std::size_t i) {
    const bool beyond = kind == SampleClass::NeedsBridge ? s[i].clearance > threshold
                                                         : s[i].clearance < -threshold;
    return !on(i) && beyond;
  };
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i].kind != kind) continue;
    if (!runs.empty() && runs.back().second + 1 == i) {
      runs.back().second = i;
      continue;
    }
    bool merge = !runs.empty() && s[i].station - s[runs.back().second].station < 50;
    for (std::size_t k = runs.empty() ? i : runs.back().second; merge && k <= i; ++k) {
      if (on(k)) merge = false;
    }
    if (merge) {
      runs.back().second = i;
    } else {
      runs.push_back({i, i});
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (auto [first, last] : runs) {
    while (first > 0 && widens(first - 1)) --first;
    while (last + 1 < s.size() && widens(last + 1)) ++last;
    if (!ranges.empty() && first <= ranges.back().second) {
      ranges.back().second = std::max(ranges.back().second, last);
    } else {
      ranges.push_back({first, last});
    }
  }
  std::vector<Stretch> out;
  for (auto [first, last] : ranges) {
    if (s[last].station - s[first].station >= 30) out.push_back({s[first].station, s[last].station});
  }
  return out;
}

TEST(StructureRanges, AgreeWithTheLiteralWalkOnMixedProfiles) {
  const double values[] = {0, 6, 9, 9, -8, -16, -16, kOn, 5.5};
  std::uint64_t state = 12345;
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<std::pair<int, double>> runs;
    const int pieces = trial % 12;
    for (int k = 0; k < pieces; ++k) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      runs.push_back({static_cast<int>(state >> 60) + 1, values[(state >> 32) % 9]});
    }
    const auto samples = line(runs);
    for (const auto& [kind, threshold] : {std::pair{SampleClass::NeedsBridge, kBridgeEndHeight},
                                          std::pair{SampleClass::NeedsTunnel, kTunnelEndDepth}}) {
      ASSERT_EQ(structure_ranges(samples, kind, threshold),
                literal_ranges(samples, kind, threshold))
          << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace korvane::environment
