/*
 * Checks hill and pad specs and the output each one turns into. A hill gives a single swell, while
 * a pad gives one closed ring that serves as breakline, fill area, hole, flat region and height
 * points alike. In both check tables an empty message means accepted, and rows with several faults
 * show which one is reported first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "environment/sites/hill.hpp"
#include "environment/sites/pad.hpp"

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(HillCheck, RefusalsInOrder) {
  struct Case {
    HillSpec hill;
    const char* message;
  };
  // The second row has no crest, width or height and must report the crest; the fourth lacks width
  // and height and must report the width.
  const Case cases[] = {
      {{"hill", {{0, 0, 0}}, 200, 15}, ""},
      {{"hill", {}, 0, 0}, "hill: a hill needs a crest of finite points"},
      {{"hill", {{0, 0, 0}, {1, kNaN, 0}}, 200, 15}, "hill: a hill needs a crest of finite points"},
      {{"ridge", {{0, 0, 0}}, 0, 0}, "ridge: a width of 0 m"},
      {{"ridge", {{0, 0, 0}}, kInf, 15}, "ridge: a width of inf m"},
      {{"ridge", {{0, 0, 0}}, 60, -2}, "ridge: a height of -2 m"},
  };
  for (const Case& c : cases) {
    auto r = check_hill(c.hill);
    EXPECT_EQ(r ? "" : r.error().message(), c.message);
  }
}

TEST(HillSwell, ReachIsHalfTheWidth) {
  // The crest heights 99 and 0 are dropped, since a swell keeps its line in plan only. The reach
  // is 60 / 2 = 30 and the height of 15 passes through unchanged.
  const SiteOutput out = hill_swell({"hill", {{1, 2, 99}, {5, 6, 0}}, 60, 15});
  ASSERT_EQ(out.swells.size(), 1u);
  EXPECT_EQ(out.swells[0], (SiteSwell{{{1, 2}, {5, 6}}, 30, 15}));
  EXPECT_TRUE(out.breaklines.empty() && out.holes.empty() && out.height_points.empty());
}

PadSpec pad(std::vector<Point3> outline) { return {.name = "pad", .outline = std::move(outline)}; }

TEST(PadCheck, RefusalsInOrder) {
  struct Case {
    PadSpec pad;
    const char* message;
  };
  // The second row has too few points as well as a NaN, and the count is reported. In the third
  // row a NaN height alone is enough for a refusal.
  const Case cases[] = {
      {pad({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}), ""},
      {pad({{0, 0, kNaN}, {10, 0, 0}}), "pad: a pad's outline has at least three points"},
      {pad({{0, 0, 0}, {10, 0, kNaN}, {0, 10, 0}}), "pad: the outline must be finite"},
      {pad({{0, 0, 0}, {1e9, 0, 0}, {0, 10, 0}}), "pad: too large to lay out at a spacing of 5 m"},
  };
  for (const Case& c : cases) {
    auto r = check_pad(c.pad, 5.0);
    EXPECT_EQ(r ? "" : r.error().message(), c.message);
  }
}

TEST(PadYard, RingLevelAndLists) {
  // The level is the mean of the corner heights, (10 + 10 + 13 + 11) / 4 = 11, and every ring
  // vertex takes it in place of its own height.
  const PadSpec square = pad({{0, 0, 10}, {20, 0, 10}, {20, 20, 13}, {0, 20, 11}});
  const SiteOutput out = pad_yard(square, "yard", 5);
  ASSERT_EQ(out.breaklines.size(), 1u);
  const std::vector<Point3>& ring = out.breaklines[0].line;
  EXPECT_EQ(out.breaklines[0].name, "yard/edge");
  EXPECT_EQ(out.breaklines[0].kind, "edge");
  EXPECT_TRUE(out.breaklines[0].closed);
  // Four points a side, the corners once, the closing edge densified too.
  ASSERT_EQ(ring.size(), 16u);
  EXPECT_EQ(ring[0], (Point3{0, 0, 11}));
  EXPECT_EQ(ring[4], (Point3{20, 0, 11}));
  // The last vertex is one 5 m step short of the first corner, which is not repeated at the end.
  EXPECT_EQ(ring[15], (Point3{0, 5, 11}));
  const PlanRing plan = plan_ring(ring);
  // The braces in the middle are an empty profile: the fill is flat at the level.
  EXPECT_EQ(out.fill_areas, (std::vector<SiteFillArea>{{plan, {}, 11}}));
  EXPECT_EQ(out.holes, std::vector<PlanRing>{plan});
  EXPECT_EQ(out.flat_regions, std::vector<PlanRing>{plan});
  EXPECT_EQ(out.height_points, ring);
}

TEST(PadYard, MeanLevel) {
  // (10 + 10 + 13) / 3 = 11.
  EXPECT_EQ(pad_level(pad({{0, 0, 10}, {10, 0, 10}, {0, 10, 13}})), 11);
  // Short edges keep one piece each.
  EXPECT_EQ(pad_ring(pad({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 5).size(), 3u);
}

}  // namespace
