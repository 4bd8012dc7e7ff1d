#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "lanelet2_export/point_index.hpp"

using korvane::lanelet2_export::PointIndex;
using korvane::lanelet2_export::PositionKey;

// Keys that differ in one coordinate only, or collide in none, each find their own entry
// through the table's growth (its last tables large enough to be mapped in huge pages); a key
// never entered finds nothing.
TEST(PointIndex, FindsEachKeyThroughGrowth) {
  PointIndex index;
  EXPECT_EQ(index.find({0, 0, 0}), std::nullopt);
  const std::int64_t n = 60000;
  for (std::int64_t i = 0; i < n; ++i) {
    index.insert({i, -i, i % 3}, 1000 + 2 * i);
    index.insert({i, -i, 7}, 1001 + 2 * i);
  }
  EXPECT_EQ(index.size(), static_cast<std::size_t>(2 * n));
  for (std::int64_t i = 0; i < n; ++i) {
    ASSERT_EQ(index.find({i, -i, i % 3}), 1000 + 2 * i) << i;
    ASSERT_EQ(index.find({i, -i, 7}), 1001 + 2 * i) << i;
  }
  EXPECT_EQ(index.find({1, 1, 1}), std::nullopt);
  EXPECT_EQ(index.find({INT64_MIN, INT64_MAX, 0}), std::nullopt);
}

// A probe's slot, filled, is where find looks; a probe through growth finds what is there.
TEST(PointIndex, ProbeThenFill) {
  PointIndex index;
  for (std::int64_t i = 0; i < 3000; ++i) {
    const PointIndex::Probe missing = index.probe({i, 0, 0});
    ASSERT_EQ(missing.id, 0) << i;
    index.fill(missing, {i, 0, 0}, 1000 + i);
    ASSERT_EQ(index.probe({i, 0, 0}).id, 1000 + i) << i;
  }
  EXPECT_EQ(index.size(), 3000u);
  EXPECT_EQ(index.find({1234, 0, 0}), 2234);
}
