#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "corridors/plan/corridor_pose_sample.hpp"

using namespace korvane;
using namespace korvane::environment;

TEST(CorridorPoseSample, OffsetAndEasedShiftAlongTheCentreLine) {
  // A 400 m centre line along +x rising 1 m in 10.
  const SampledLine line{{{0, 0, 0, 0}, {400, 400, 0, 0}}};
  const auto profile = core::VerticalProfile::make({{0, 0}, {400, 40}}, 0);
  ASSERT_TRUE(profile.ok());
  const CorridorSpec spec;
  CorridorPoseCapture c;
  c.s0 = 0;
  c.s1 = 300;
  c.n = 10;  // 30 m per sample
  c.length = 400;
  c.offset = 3.5;
  c.line = &line;
  c.spec = &spec;
  c.profile = &*profile;

  const auto point = [&](std::uint64_t i) {
    std::vector<core::Point3> out;
    corridor_pose_at_sample(c, i, out);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? core::Point3{} : out[0];
  };
  const auto expect = [](core::Point3 p, double x, double y, double z) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
  };

  // Without a shift: the constant offset, with the line or against it (station L − s).
  expect(point(1), 30, 3.5, 3);
  c.along = false;
  expect(point(1), 370, 3.5, 37);

  // A shift of 2 over the stretch (0, 300): half of it 30 m in, all of it in the middle.
  c.shift = 2;
  c.shift_from = 0;
  c.shift_to = 300;
  expect(point(1), 370, 2.5, 37);
  c.along = true;
  expect(point(1), 30, 4.5, 3);
  expect(point(5), 150, 5.5, 15);
  expect(point(10), 300, 3.5, 30);
  c.scale = 0.5;
  expect(point(5), 150, 4.5, 15);
  // An end that is not a number: the distance from the start alone.
  c.scale = 1;
  c.shift_to = std::numeric_limits<double>::quiet_NaN();
  expect(point(1), 30, 4.5, 3);
}
