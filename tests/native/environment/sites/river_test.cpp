/*
 * Checks how a river given as a centre line, width, depth and bank slope is refused or laid out.
 * Small builders make the specs; one test runs them through check_river and compares messages, and
 * the others look at the offset lines and at the breaklines, fill area, holes and height points
 * that river_shape builds from them. A positive offset lies left of the direction of flow, and the
 * bank slope is the run across the river for each metre of depth.
 */
#include "environment/sites/river.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

RiverSpec river(std::vector<Point3> centre, double width, double depth, double bank_slope = 2) {
  return {.name = "brook",
          .centre = std::move(centre),
          .width = width,
          .depth = depth,
          .bank_slope = bank_slope};
}

RiverSpec straight(double width, double depth, double bank_slope = 2) {
  return river({{0, 0, 0}, {100, 0, 0}}, width, depth, bank_slope);
}

// An accepted river gives an empty string, so one table can hold both outcomes. The spacing of 5 m
// is part of the result: the size refusal names it.
std::string refusal(const RiverSpec& r) {
  auto checked = check_river(r, 5.0);
  return checked ? "" : checked.error().message();
}

// Rows with several faults fix the order: centre line, then width and depth, then bank slope. The
// bed left is width - 2 * depth * slope, so 10 - 2 * 2 * 2.2 = 1.2 m is accepted while 10 - 2 * 2
// * 2.25 = 1 m is refused.
TEST(RiverCheck, RefusalsInOrder) {
  struct Case {
    RiverSpec river;
    const char* message;
  };
  const Case cases[] = {
      {straight(10, 2, 2.2), ""},
      {straight(10, 2, 2.25), "brook: banks 2 m deep at a bank_slope of 2.25 leave no bed in a width of 10 m"},
      {straight(10, 4), "brook: banks 4 m deep at a bank_slope of 2 leave no bed in a width of 10 m"},
      {straight(10, 4, 1), ""},
      {straight(10, 4, 1.2), "brook: banks 4 m deep at a bank_slope of 1.2 leave no bed in a width of 10 m"},
      {straight(10, 2, -0.5), "brook: banks 2 m deep at a bank_slope of -0.5 leave no bed in a width of 10 m"},
      {straight(10, 2, kInf), "brook: banks 2 m deep at a bank_slope of inf leave no bed in a width of 10 m"},
      {straight(10, 2, kNaN), "brook: banks 2 m deep at a bank_slope of NaN leave no bed in a width of 10 m"},
      {straight(10, 2, 0), ""},
      {straight(0, 2, kNaN), "brook: a river needs a positive width and depth"},
      {straight(10, kInf), "brook: a river needs a positive width and depth"},
      {river({{0, 0, 0}}, 0, 0), "brook: a river needs a centre line of two finite points"},
      {river({{0, 0, 0}, {10, 0, kNaN}}, 10, 2),
       "brook: a river needs a centre line of two finite points"},
      {river({{0, 0, 0}, {1e9, 0, 0}}, 10, 2), "brook: too large to lay out at a spacing of 5 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.river), c.message);
}

TEST(RiverLines, DensifiedOffsetLine) {
  const std::vector<Point3> centre{{0, 0, 0}, {100, 0, 0}};
  const std::vector<double> heights{10, 0};
  const std::vector<Point3> line = river_offset_line(centre, heights, 3, 5);
  ASSERT_EQ(line.size(), 21u);  // twenty pieces of 5 m
  EXPECT_EQ(line.front(), (Point3{0, 3, 10}));
  EXPECT_EQ(line.back(), (Point3{100, 3, 0}));
  EXPECT_DOUBLE_EQ(line[4].x, 20);
  EXPECT_DOUBLE_EQ(line[4].z, 8);  // heights interpolated along the piece
  // The count has to agree with the line actually built from the same centre, offset and spacing.
  EXPECT_EQ(river_offset_line_count(centre, 3, 5), 21);
}

TEST(RiverLines, CoincidentNeighboursKeepTheCentre) {
  // The middle point's neighbours coincide: its direction has no length.
  const std::vector<Point3> centre{{0, 0, 0}, {5, 0, 0}, {0, 0, 0}};
  const std::vector<double> heights{0, 0, 0};
  // A spacing of 100 m is longer than either 5 m piece, so no points are added and index 1 is
  // still the middle point.
  const std::vector<Point3> line = river_offset_line(centre, heights, 4, 100);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[1], (Point3{5, 0, 0}));
  // Dividing by a zero length would give NaN, so the ends are checked as well.
  EXPECT_TRUE(is_finite(line[0]) && is_finite(line[2]));
}

TEST(RiverShape, BanksBedAndOutline) {
  // The bank tops climb at the middle point; the bed does not.
  RiverSpec r = river({{0, 0, 10}, {50, 0, 12}, {100, 0, 8}}, 20, 2, 2);
  const SiteOutput out = river_shape(r, "brook", 5);
  ASSERT_EQ(out.breaklines.size(), 4u);
  const char* names[] = {"brook/bank/left", "brook/bank/right", "brook/bed/left",
                         "brook/bed/right"};
  // Half the width is 10 m; the bed edge lies depth * slope = 4 m further in, at 6 m.
  const double offsets[] = {10, -10, 6, -6};
  for (std::size_t i = 0; i < 4; ++i) {
    const SiteBreakline& b = out.breaklines[i];
    EXPECT_EQ(b.name, names[i]);
    EXPECT_EQ(b.kind, i < 2 ? "bank" : "bed");
    EXPECT_FALSE(b.closed);
    ASSERT_EQ(b.line.size(), 21u);
    EXPECT_EQ(b.line[0].y, offsets[i]);
  }
  const std::vector<Point3>& bank_left = out.breaklines[0].line;
  const std::vector<Point3>& bank_right = out.breaklines[1].line;
  const std::vector<Point3>& bed_left = out.breaklines[2].line;
  // Index 10 is the middle point, 50 m along at 5 m a piece.
  EXPECT_EQ(bank_left[10].z, 12);
  EXPECT_EQ(bed_left[0].z, 8);
  EXPECT_EQ(bed_left[10].z, 8);  // stays low where the banks climb
  EXPECT_EQ(bed_left[20].z, 6);
  ASSERT_EQ(out.fill_areas.size(), 1u);
  const SiteFillArea& bed = out.fill_areas[0];
  // The level is the lowest bed height: the bed falls from 8 to 6.
  EXPECT_EQ(bed.level, 6);
  ASSERT_EQ(bed.profile.size(), 21u);
  EXPECT_EQ(bed.profile[10], (Point3{50, 0, 8}));
  ASSERT_EQ(bed.outline.size(), 42u);
  EXPECT_EQ(bed.outline[21], (PlanPoint{100, -6}));  // the right edge runs back
  EXPECT_EQ(bed.outline.back(), (PlanPoint{0, -6}));
  const std::vector<Point3> outline = river_outline(r, 5);
  ASSERT_EQ(outline.size(), 42u);
  // The outline runs down the left bank and back up the right, so points 20 and 21 are both at the
  // downstream end.
  EXPECT_EQ(outline[20], bank_left.back());
  EXPECT_EQ(outline[21], bank_right.back());
  EXPECT_EQ(out.holes, std::vector<PlanRing>{plan_ring(outline)});
  ASSERT_EQ(out.height_points.size(), 42u);
  EXPECT_EQ(out.height_points[21], bank_right.front());  // both banks in the direction of flow
}

TEST(RiverShape, VerticalBanks) {
  const SiteOutput out = river_shape(straight(10, 2, 0), "r", 5);
  for (std::size_t i = 0; i < out.breaklines[0].line.size(); ++i) {
    EXPECT_EQ(out.breaklines[0].line[i].y, out.breaklines[2].line[i].y);
    EXPECT_EQ(out.breaklines[0].line[i].z - 2, out.breaklines[2].line[i].z);
  }
}

}  // namespace
