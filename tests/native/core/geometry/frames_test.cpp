/*
 * Checks how a point and tangent become a frame of tangent, left and up, how a frame is rolled
 * about its tangent, and how roads combine the two. A road's frame is its reference line's sample,
 * turned into a frame and then rolled by the superelevation at that station. The last test does
 * this along a whole line, with extra stations merged into the sampling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/frames.hpp"
#include "core/map/road.hpp"
#include "core/map/road_frame.hpp"

using namespace korvane::core;

namespace {

void expect_near(const Point3& a, const Point3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

Road straight_road(Poly3Profile superelevation) {
  Road road;
  road.id = RoadId::named("main");
  // The road climbs 2 m in 10, so its frames are tilted along the tangent even without banking.
  road.reference_line = Curve{Line3{{0, 0, 0}, {10, 0, 2}}};
  road.lane_offset = Poly3Profile::zero();
  road.superelevation = std::move(superelevation);
  return road;
}

}  // namespace

TEST(Frames, FrameFromTangent) {
  const Point3 origin{1, 2, 3};
  const auto flat = frame_from_tangent(origin, {1, 0, 0});
  ASSERT_TRUE(flat.ok());
  EXPECT_EQ(flat->origin, origin);
  EXPECT_EQ(flat->left, (Point3{0, 1, 0}));
  EXPECT_EQ(flat->up, (Point3{0, 0, 1}));

  const double h = 1 / std::sqrt(2.0);
  // On a 45 degree climb left stays level and up leans back to (-h, 0, h), keeping the three axes
  // at right angles.
  const auto climbing = frame_from_tangent(origin, {h, 0, h});
  ASSERT_TRUE(climbing.ok());
  EXPECT_EQ(climbing->tangent, (Point3{h, 0, h}));
  expect_near(climbing->left, {0, 1, 0});
  expect_near(climbing->up, {-h, 0, h});

  // A vertical tangent has no plan direction, so left cannot be told from it. A NaN tangent is
  // refused as one without length.
  EXPECT_EQ(frame_from_tangent(origin, {0, 0, 1}).error(), GeometryError::vertical_tangent());
  EXPECT_EQ(frame_from_tangent(origin, {NAN, 0, 0}).error(), GeometryError::zero_length_vector());
}

TEST(Frames, RollRaisesTheLeftSide) {
  const Frame flat = frame_from_tangent({0, 0, 0}, {1, 0, 0}).value();
  const Frame rolled = roll_frame(flat, 0.1);
  // A positive roll turns left towards up: left becomes cos · left + sin · up, and up becomes cos
  // · up - sin · left.
  expect_near(rolled.left, {0, std::cos(0.1), std::sin(0.1)});
  expect_near(rolled.up, {0, -std::sin(0.1), std::cos(0.1)});
  EXPECT_EQ(rolled.tangent, flat.tangent);
  EXPECT_EQ(rolled.origin, flat.origin);

  const double h = 1 / std::sqrt(2.0);
  const Frame climbing = frame_from_tangent({0, 0, 0}, {h, 0, h}).value();
  EXPECT_EQ(roll_frame(climbing, 0.0), climbing);  // bit for bit
  // Rolling an already tilted frame must keep its axes perpendicular and of unit length.
  const Frame banked = roll_frame(climbing, 0.3);
  EXPECT_NEAR(dot(banked.left, banked.tangent), 0, 1e-12);
  EXPECT_NEAR(dot(banked.up, banked.left), 0, 1e-12);
  EXPECT_NEAR(norm(banked.up), 1, 1e-12);
}

TEST(Frames, RoadFrameAtAppliesSuperelevation) {
  const Road flat = straight_road(Poly3Profile::zero());
  const auto sample = Curve::sample_at(flat.reference_line, 4, 2.0).value();
  EXPECT_EQ(road_frame_at(flat, 4, 2.0).value(),
            frame_from_tangent(sample.point, sample.tangent).value());

  const Road banked = straight_road(Poly3Profile::constant(0.05));
  // Equal to the last bit, so road_frame_at must follow the same steps in the same order: sample,
  // frame, roll.
  EXPECT_EQ(road_frame_at(banked, 4, 2.0).value(),
            roll_frame(frame_from_tangent(sample.point, sample.tangent).value(), 0.05));
}

TEST(Frames, SampleRoadFrames) {
  const Curve line{Line3{{0, 0, 0}, {0, 10, 0}}};
  const Poly3Profile superelevation = Poly3Profile::make({{0, 0, 0.01, 0, 0}}).value();
  // Given out of order on purpose. The line itself has only samples 0 and 10, so the extras make
  // four.
  const std::vector<double> extras = {5, 2.5};
  const auto frames = sample_road_frames(line, superelevation, extras, 2.0);
  ASSERT_TRUE(frames.ok());
  ASSERT_EQ(frames->size(), 4u);
  const double stations[] = {0, 2.5, 5, 10};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(frames->samples[i].station, stations[i]);
    // The line heads along +y, so left is -x. The roll grows by 0.01 for each metre, which gives
    // 0.025 at 2.5.
    expect_near(frames->left[i], {-1, 0, 0});
    EXPECT_DOUBLE_EQ(frames->roll[i], 0.01 * stations[i]);
    EXPECT_FALSE(frames->up[i]);
  }

  const Curve vertical{Line3{{0, 0, 0}, {0, 0, 5}}};
  EXPECT_EQ(sample_road_frames(vertical, superelevation, {}, 2.0).error(),
            GeometryError::vertical_tangent());
}
