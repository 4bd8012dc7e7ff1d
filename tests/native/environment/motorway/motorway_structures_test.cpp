#include "environment/motorway/motorway_structures.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::environment {
namespace {

TEST(SnapToSpans, BridgeRangesMeetStructuresUpTo6MetresAway) {
  const core::StructureId s("structure/s");
  const std::vector<core::StructureSpan> spans{{0, 50, s}, {180, 200, s}, {300, 320, s}};
  const struct {
    Stretch range;
    Stretch snapped;
  } cases[] = {
      {{54, 100}, {50, 100}},     // 4 m after a span's end
      {{58, 100}, {58, 100}},     // 8 m after
      {{56, 176}, {50, 180}},     // both ends
      {{50.0000005, 100}, {50, 100}},
      {{49, 100}, {49, 100}},     // starting inside the span is no snap
      {{100, 174}, {100, 180}},   // 6 m before the next span
      {{100, 173.9}, {100, 173.9}},
      {{100, 294}, {100, 300}},   // the first span that begins within reach
  };
  for (const auto& c : cases) {
    EXPECT_EQ(snap_to_spans(c.range, spans), c.snapped) << c.range.from << "–" << c.range.to;
  }
}

}  // namespace
}  // namespace korvane::environment
