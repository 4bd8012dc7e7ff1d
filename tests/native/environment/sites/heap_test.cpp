/*
 * Checks which heaps are refused, with which sentence, and how an accepted heap is laid out as a
 * toe circle and a crest circle. The refusal table also fixes the order of the checks, because a
 * heap with two faults must report the earlier one. The layout tests then follow the two circles
 * into the breaklines, fill area, hole and height points.
 */
#include "environment/sites/heap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HeapSpec heap(double radius, double height, double repose = 37) {
  return {
      .name = "spoil", .kind = "waste_dump", .radius = radius, .height = height, .repose = repose};
}

// An empty string means accepted, so good and bad heaps can share one table. The spacing of 5 is
// the one quoted in the "too large" message.
std::string refusal(const HeapSpec& h) {
  auto r = check_heap(h, 5.0);
  return r ? "" : r.error().message();
}

TEST(HeapCheck, RefusalsInOrder) {
  HeapSpec blank_kind = heap(20, 10);
  blank_kind.kind = "  ";
  HeapSpec wide_blank_kind = heap(20, 10);
  // An ideographic space and a tab: blank covers more than the ASCII space.
  wide_blank_kind.kind = "\u3000\t";
  HeapSpec far = heap(20, 10);
  far.centre.y = kInf;
  // Two faults at once; the centre must be reported before the kind.
  HeapSpec far_and_blank = far;
  far_and_blank.kind = "";
  struct Case {
    HeapSpec heap;
    const char* message;
  };
  // An infinite height is reported before a repose of 90. At 45 degrees a 10 m heap runs out
  // exactly 10 m, and a radius of 10 is still refused because no top would be left.
  const Case cases[] = {
      {heap(20, 10), ""},
      {heap(0, 0), "spoil: a radius of 0 m"},
      {heap(kNaN, 10), "spoil: a radius of NaN m"},
      {heap(20, kInf, 90), "spoil: a height of inf m"},
      {heap(200, 10, 5), ""},
      {heap(200, 10, 80), "spoil: a repose of 80 degrees"},
      {heap(200, 10, kNaN), "spoil: a repose of NaN degrees"},
      {heap(10, 10, 45), "spoil: 10 m high at 45 degrees needs a wider toe than a radius of 10 m"},
      // 10 m at 37 degrees runs out 13.27 m.
      {heap(13, 10), "spoil: 10 m high at 37 degrees needs a wider toe than a radius of 13 m"},
      {heap(14, 10), ""},
      {far_and_blank, "spoil: the centre must be finite"},
      {blank_kind, "spoil: a heap is a heap of something"},
      {wide_blank_kind, "spoil: a heap is a heap of something"},
      {heap(1e9, 10), "spoil: too large to lay out at a spacing of 5 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.heap), c.message);
}

TEST(HeapShape, CirclesLinesAndFill) {
  // At 45 degrees a height of 10 draws the crest in by 10, giving it a radius of 90. Its level is
  // 3 + 10 = 13.
  HeapSpec h = heap(100, 10, 45);
  h.centre = {50, -20, 3};
  const SiteOutput out = heap_shape(h, "spoil", 5);
  ASSERT_EQ(out.breaklines.size(), 2u);
  const SiteBreakline& toe = out.breaklines[0];
  const SiteBreakline& crest = out.breaklines[1];
  EXPECT_EQ(toe.name, "spoil/toe");
  EXPECT_EQ(toe.kind, "toe");
  EXPECT_EQ(crest.name, "spoil/crest");
  EXPECT_EQ(crest.kind, "crest");
  EXPECT_TRUE(toe.closed && crest.closed);
  // Each circle takes its count from its own radius: ⌈2π·100 / 5⌉ and ⌈2π·90 / 5⌉.
  EXPECT_EQ(toe.line.size(), 126u);
  EXPECT_EQ(crest.line.size(), 114u);
  // Vertex zero lies straight along +x from the centre: 50 + 100 for the toe and 50 + 90 for the
  // crest.
  EXPECT_EQ(toe.line[0], (Point3{150, -20, 3}));
  EXPECT_NEAR(crest.line[0].x, 140, 1e-9);
  EXPECT_EQ(crest.line[0].z, 13);
  EXPECT_GT(toe.line[1].y, -20);  // anticlockwise
  ASSERT_EQ(out.fill_areas.size(), 1u);
  // The fill stops at the crest, while the hole in the land reaches out to the toe.
  EXPECT_EQ(out.fill_areas[0].outline, plan_ring(crest.line));
  EXPECT_EQ(out.fill_areas[0].level, 13);
  EXPECT_TRUE(out.fill_areas[0].profile.empty());
  ASSERT_EQ(out.holes.size(), 1u);
  EXPECT_EQ(out.holes[0], plan_ring(toe.line));
  EXPECT_EQ(out.height_points, toe.line);
  EXPECT_TRUE(out.flat_regions.empty() && out.swells.empty());
}

TEST(HeapShape, SmallHeapKeepsTwelvePoints) {
  // Radii of 3 and 2 would give 4 and 3 points at this spacing, so both circles are raised to the
  // minimum of 12.
  const SiteOutput out = heap_shape(heap(3, 1, 45), "h", 5);
  EXPECT_EQ(out.breaklines[0].line.size(), 12u);
  EXPECT_EQ(out.breaklines[1].line.size(), 12u);
}

}  // namespace
