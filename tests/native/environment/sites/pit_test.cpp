/*
 * Checks an open pit from its spec to its laid-out benches. The first tests fix which pits are
 * refused and in what order, then come the derived quantities, rim offset and floor height, on
 * which the rings depend. The ring tests cover the offset curve, the vertex count and the heading,
 * and the last test compares the full output with rings built separately through pit_rim.
 */
#include "environment/sites/pit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Everything but the name keeps its default, so a test shows just the values it depends on.
PitSpec pit_named(std::string name) {
  PitSpec pit;
  pit.name = std::move(name);
  return pit;
}

// An empty string means the pit is accepted. The default spacing of 5 is the one the size messages
// quote.
std::string refusal(const PitSpec& pit, double spacing = 5.0) {
  auto r = check_pit(pit, spacing);
  return r ? "" : r.error().message();
}

TEST(PitCheck, RefusalsInOrder) {
  struct Case {
    // A lambda without captures converts to this plain function pointer, so each row can hold its
    // own small change to a default pit.
    void (*change)(PitSpec&);
    const char* message;
  };
  // Rows that set two bad values fix the order of the checks: length before width, width before
  // bench count, bench count before face angle. A face angle of 10 is accepted, while 9.5 and 89
  // are not.
  const Case cases[] = {
      {[](PitSpec&) {}, ""},
      {[](PitSpec& p) { p.bench_height = 0; },
       "north: bench_height must be a positive number, not 0"},
      {[](PitSpec& p) {
         p.floor_length = kNaN;
         p.floor_width = -1;
       },
       "north: floor_length must be a positive number, not NaN"},
      {[](PitSpec& p) {
         p.floor_width = -1;
         p.benches = 0;
       },
       "north: floor_width must be a positive number, not -1"},
      {[](PitSpec& p) { p.bench_width = kInf; },
       "north: bench_width must be a positive number, not inf"},
      {[](PitSpec& p) {
         p.benches = 0;
         p.face_angle = 90;
       },
       "north: a pit has at least one bench"},
      {[](PitSpec& p) { p.face_angle = 10; }, ""},
      {[](PitSpec& p) { p.face_angle = 9.5; },
       "north: a face_angle of 9.5 degrees is not one a bench stands at"},
      {[](PitSpec& p) { p.face_angle = 89; },
       "north: a face_angle of 89 degrees is not one a bench stands at"},
      {[](PitSpec& p) { p.face_angle = kNaN; },
       "north: a face_angle of NaN degrees is not one a bench stands at"},
      {[](PitSpec& p) { p.centre.z = kInf; }, "north: the centre and heading must be finite"},
      {[](PitSpec& p) { p.heading = kNaN; }, "north: the centre and heading must be finite"},
      // Sizes that would lay out billions of points.
      {[](PitSpec& p) { p.floor_length = 1e9; },
       "north: 6 benches round a floor of 1000000000 m by 140 m are too large to lay out at a "
       "spacing of 5 m"},
      {[](PitSpec& p) {
         // The pit is just 400 m deep, but the 10 m steps between so many benches widen it by
         // thousands of kilometres.
         p.benches = 400'000;
         p.bench_height = 0.001;
       },
       "north: 400000 benches round a floor of 220 m by 140 m are too large to lay out at a "
       "spacing of 5 m"},
      {[](PitSpec& p) { p.benches = std::numeric_limits<std::uint64_t>::max(); },
       "north: 18446744073709551615 benches round a floor of 220 m by 140 m are too large to lay "
       "out at a spacing of 5 m"},
      {[](PitSpec& p) {
         // Each value is finite and positive, so the earlier checks pass, but 1000 times 1e307
         // overflows a double to infinity. The size check must still refuse it.
         p.bench_height = 1e307;
         p.benches = 1000;
       },
       "north: 1000 benches round a floor of 220 m by 140 m are too large to lay out at a "
       "spacing of 5 m"},
  };
  for (const Case& c : cases) {
    // A fresh pit for each row, so that one row's change cannot leak into the next.
    PitSpec pit = pit_named("north");
    c.change(pit);
    EXPECT_EQ(refusal(pit), c.message);
  }
}

TEST(PitCheck, SizeLimitFollowsTheSpacing) {
  PitSpec pit = pit_named("p");
  pit.floor_length = 2e6;
  pit.floor_width = 2e6;
  EXPECT_EQ(refusal(pit, 5.0),
            "p: 6 benches round a floor of 2000000 m by 2000000 m are too large to lay out at a "
            "spacing of 5 m");
  EXPECT_EQ(refusal(pit, 100.0), "");
}

TEST(PitQuantities, OneBenchRimIsOneFaceRun) {
  PitSpec pit = pit_named("p");
  // With a single bench there is no step between benches, so the bench width drops out of the rim
  // offset.
  pit.benches = 1;
  EXPECT_DOUBLE_EQ(pit_rim_offset(pit), pit_face_run(pit));
  EXPECT_EQ(pit_floor_height(pit), -12.0);
  // Defaults: six benches of 12 m at 70 degrees with 10 m steps.
  const PitSpec defaults;
  // Six faces run out 72 / tan 70° = 26.206 m, and the five steps between them add 50 m.
  EXPECT_NEAR(pit_rim_offset(defaults), 76.206, 1e-3);
  EXPECT_EQ(pit_floor_height(defaults), -72.0);
}

// The offset is measured along the ellipse's normal, which in general does not give another
// ellipse. These points are chosen because their normals are easy to work out by hand.
TEST(PitRings, OffsetEllipsePoint) {
  // On a circle the parallel curve is a larger circle.
  const PlanPoint p = offset_ellipse_point(10, 10, std::numbers::pi / 3, 5);
  EXPECT_NEAR(p.x, 15 * std::cos(std::numbers::pi / 3), 1e-12);
  EXPECT_NEAR(p.y, 15 * std::sin(std::numbers::pi / 3), 1e-12);
  // At the ends of the axes the normal is the axis itself.
  const PlanPoint end = offset_ellipse_point(20, 5, 0, 3);
  // 20 + 3 along the long axis; the short axis below gives 5 + 3 = 8.
  EXPECT_DOUBLE_EQ(end.x, 23);
  EXPECT_NEAR(end.y, 0, 1e-15);
  const PlanPoint side = offset_ellipse_point(20, 5, std::numbers::pi / 2, 3);
  EXPECT_NEAR(side.x, 0, 1e-12);
  EXPECT_DOUBLE_EQ(side.y, 8);
}

TEST(PitRings, VertexCounts) {
  // A 4 m × 4 m floor with one 1 m bench: a rim of about 15 m still has 12 vertices.
  PitSpec small = pit_named("small");
  // A floor radius of 2 m and a face run of 0.36 m give the rim of about 15 m. At 5 m that would
  // be three points, so the minimum takes over.
  small.floor_length = 4;
  small.floor_width = 4;
  small.benches = 1;
  small.bench_height = 1;
  EXPECT_EQ(pit_rim(small, pit_rim_offset(small), 0, 5).size(), 12u);
  // The defaults' rim at 5 m.
  const PitSpec pit;
  // The rim is about 1048.1 m round, and 1048.1 / 5 = 209.6 rounds up to 210.
  EXPECT_EQ(pit_rim(pit, pit_rim_offset(pit), 0, 5).size(), 210u);
  EXPECT_LT(pit_rim(pit, pit_rim_offset(pit), 0, 10).size(), 210u);
}

TEST(PitRings, HeadingTurnsVertexZero) {
  PitSpec pit = pit_named("p");
  pit.centre = {100, 50, 7};
  // A quarter turn carries the end of the long axis from +x to +y. The offset of 0 below gives the
  // floor's own outline, so vertex zero lies half of 220 m from the centre.
  pit.heading = std::numbers::pi / 2;
  const std::vector<Point3> rim = pit_rim(pit, 0, 7, 5);
  EXPECT_NEAR(rim[0].x, 100, 1e-9);
  EXPECT_NEAR(rim[0].y, 50 + 110, 1e-9);
  EXPECT_EQ(rim[0].z, 7);
  // Anticlockwise: the next vertex lies towards -x.
  EXPECT_LT(rim[1].x, 100);
}

TEST(PitRimCrest, SpacingChecks) {
  const PitSpec pit;
  // NaN compares false with everything, so a bare test for spacing <= 0 would let it through; it
  // needs its own row here.
  for (double spacing : {0.0, -1.0, kInf, kNaN}) {
    auto r = pit_rim_crest(pit, spacing);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "spacing must be positive");
  }
  // The count is the rim's length over the spacing, 1048.086 / 0.0001, and it is held against the
  // limit.
  auto tiny = pit_rim_crest(pit, 1e-4);
  ASSERT_FALSE(tiny);
  EXPECT_EQ(tiny.error().message(),
            "a rim at a spacing of 0.0001 m would have 10480860 points, more than the limit of "
            "1000000");
  // A spacing far longer than the rim is still accepted, and the minimum of 12 points applies.
  auto rim = pit_rim_crest(pit, 1e9);
  ASSERT_TRUE(rim);
  EXPECT_EQ(rim->size(), 12u);
}

TEST(PitBenches, LinesFillHoleAndHeights) {
  PitSpec pit = pit_named("North");
  // Three benches of 12 m put the floor at 100 - 36 = 64.
  pit.benches = 3;
  pit.centre = {10, 20, 100};
  // The feature names start with this argument, "north", and not with the pit's own name, "North".
  const SiteOutput out = pit_benches(pit, "north", 5);
  const char* names[] = {"north/bench/0/toe",   "north/bench/0/crest", "north/bench/1/toe",
                         "north/bench/1/crest", "north/bench/2/toe",   "north/bench/2/crest"};
  ASSERT_EQ(out.breaklines.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const SiteBreakline& line = out.breaklines[i];
    EXPECT_EQ(line.name, names[i]);
    EXPECT_EQ(line.kind, i % 2 == 0 ? "toe" : "crest");
    EXPECT_TRUE(line.closed);
    // Toe of bench i at the floor plus i benches, its crest one bench higher.
    EXPECT_EQ(line.line.front().z, 64.0 + 12.0 * static_cast<double>((i + 1) / 2));
  }
  // The top crest is the rim; the rim is the hole and the height points.
  const std::vector<Point3> rim = pit_rim(pit, pit_rim_offset(pit), 100, 5);
  EXPECT_EQ(out.height_points, rim);
  ASSERT_EQ(out.holes.size(), 1u);
  EXPECT_EQ(out.holes[0], plan_ring(rim));
  const std::vector<Point3>& top = out.breaklines.back().line;
  ASSERT_EQ(top.size(), rim.size());
  // The top crest has to match the rim within a tolerance, while the height points above must
  // equal it exactly.
  EXPECT_NEAR(top[7].x, rim[7].x, 1e-9);
  ASSERT_EQ(out.fill_areas.size(), 1u);
  EXPECT_EQ(out.fill_areas[0].level, 64.0);
  EXPECT_TRUE(out.fill_areas[0].profile.empty());
  // An offset of 0 at height 64 is the floor's edge, so the fill covers the floor and not the
  // benches.
  EXPECT_EQ(out.fill_areas[0].outline, plan_ring(pit_rim(pit, 0, 64, 5)));
  EXPECT_TRUE(out.flat_regions.empty() && out.swells.empty() && out.earthwork_roads.empty());
  // A coarser spacing gives fewer vertices everywhere.
  const SiteOutput coarse = pit_benches(pit, "north", 20);
  EXPECT_LT(coarse.fill_areas[0].outline.size(), out.fill_areas[0].outline.size());
  EXPECT_LT(coarse.breaklines[3].line.size(), out.breaklines[3].line.size());
}

}  // namespace
