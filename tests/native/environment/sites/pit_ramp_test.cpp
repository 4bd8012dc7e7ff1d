#include "environment/sites/pit_ramp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string refusal(const PitSpec& pit, const RampRequest& ramp) {
  auto r = pit_ramp(pit, ramp);
  return r ? "" : r.error().message();
}

std::vector<Point3> ramp_points(const PitSpec& pit, const RampRequest& ramp) {
  auto r = pit_ramp(pit, ramp);
  EXPECT_TRUE(r) << (r ? "" : r.error().message());
  return r ? *r : std::vector<Point3>{};
}

TEST(PitRamp, Refusals) {
  const PitSpec pit{.name = "north"};
  struct Case {
    RampRequest ramp;
    const char* message;
  };
  const Case cases[] = {
      {{.grade = 0.25}, ""},
      {{.grade = 0}, "a ramp at grade 0 is not one a haul truck climbs"},
      {{.grade = 0.26}, "a ramp at grade 0.26 is not one a haul truck climbs"},
      {{.grade = kNaN, .width = 0}, "a ramp at grade NaN is not one a haul truck climbs"},
      {{.width = 0}, "a ramp of width 0 m"},
      {{.width = kInf}, "a ramp of width inf m"},
      {{.approach = 1000}, ""},
      {{.approach = 1000.5},
       "an approach of 1000.5 m: it runs along the rim, between 0 and 1000 m"},
      {{.approach = -1}, "an approach of -1 m: it runs along the rim, between 0 and 1000 m"},
      {{.start = kNaN}, "a ramp starting at NaN degrees"},
      {{.grade = 0.01},
       "a ramp at grade 0.01 cannot reach a floor 72 m down in four turns of the pit; make it "
       "steeper or the pit shallower"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(pit, c.ramp), c.message);
  // The pit's own check comes before the ramp's.
  EXPECT_EQ(refusal(PitSpec{.name = "north", .benches = 0}, {.grade = 0}),
            "north: a pit has at least one bench");
}

TEST(PitRamp, HugeStartStillEnds) {
  // One step of 0.002 rad no longer changes an angle this large.
  EXPECT_EQ(refusal(PitSpec{.name = "p"}, {.start = 1e300}),
            "a ramp at grade 0.1 cannot reach a floor 72 m down in four turns of the pit; make it "
            "steeper or the pit shallower");
}

TEST(PitRamp, ApproachPoints) {
  const PitSpec pit{.name = "p", .centre = {0, 0, 30}};
  const std::vector<Point3> none = ramp_points(pit, {.approach = 0});
  const std::vector<Point3> short_one = ramp_points(pit, {.approach = 5});
  const std::vector<Point3> full = ramp_points(pit, {.approach = 80});
  // No approach: the list begins at the spiral's first point on the rim.
  EXPECT_EQ(short_one.size(), none.size() + 2);
  EXPECT_EQ(full.size(), none.size() + 16);
  EXPECT_EQ(full[16], none[0]);
  EXPECT_EQ(short_one[2], none[0]);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(full[j].z, 30);
  // The approach starts outside the rim: farther from the centre than the spiral's start.
  EXPECT_GT(std::hypot(full[0].x, full[0].y), std::hypot(none[0].x, none[0].y) + 35);
}

TEST(PitRamp, SpiralFallsAtItsGradeToTheFloor) {
  const PitSpec pit{.name = "p", .centre = {5, -5, 100}};
  for (double grade : {0.08, 0.1, 0.13, 0.17, 0.2, 0.25}) {
    for (double start : {-90.0, 0.0, 33.0}) {
      const std::vector<Point3> spiral =
          ramp_points(pit, {.start = start, .grade = grade, .approach = 0});
      ASSERT_GE(spiral.size(), 3u);
      EXPECT_EQ(spiral.front().z, 100);
      EXPECT_EQ(spiral.back().z, 28);  // exactly the floor
      double chords = 0;
      for (std::size_t i = 1; i < spiral.size(); ++i) {
        chords += plan_distance(spiral[i - 1], spiral[i]);
        EXPECT_LT(spiral[i].z, spiral[i - 1].z);
        if (i + 1 < spiral.size()) {
          // The fall is the grade times the path, which is a little longer than the chords.
          const double path = (100 - spiral[i].z) / grade;
          EXPECT_GE(path, chords - 1e-9);
          EXPECT_LT(path, chords * 1.01);
        }
      }
      // The floor point is never crowded by the point kept before it.
      EXPECT_GT(plan_distance(spiral[spiral.size() - 2], spiral.back()), 1.9)
          << grade << " " << start;
    }
  }
}

TEST(PitRamp, WindingDirection) {
  // Heading 0 and the centre at the origin: the local frame is the map's.
  const PitSpec pit{.name = "p"};
  const auto angle_change = [&](bool clockwise) {
    const std::vector<Point3> s = ramp_points(pit, {.clockwise = clockwise, .approach = 0});
    return std::remainder(std::atan2(s[3].y, s[3].x) - std::atan2(s[0].y, s[0].x), 2 * M_PI);
  };
  EXPECT_LT(angle_change(true), 0);
  EXPECT_GT(angle_change(false), 0);
}

TEST(PitRamp, TurnedAndMovedWithThePit) {
  const PitSpec plain{.name = "p"};
  PitSpec turned = plain;
  turned.centre = {1000, 2000, 0};
  turned.heading = M_PI / 2;
  const std::vector<Point3> a = ramp_points(plain, {});
  const std::vector<Point3> b = ramp_points(turned, {});
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); i += 17) {
    EXPECT_NEAR(b[i].x, 1000 - a[i].y, 1e-9);
    EXPECT_NEAR(b[i].y, 2000 + a[i].x, 1e-9);
    EXPECT_EQ(b[i].z, a[i].z);
  }
}

}  // namespace
