/*
 * Checks the steps that turn a ramp's shape into points on the map. A path starts as one vertex
 * with a heading and grows by straights and arcs in local coordinates; a frame, which may be
 * mirrored, then maps it to the map, and connectors with heights join it to the roads at its ends.
 * Small cases fix the vertex counts and end poses, and impossible input has to raise an internal
 * fault.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "corridors/ramps/local_frame.hpp"
#include "corridors/ramps/place_ramp.hpp"
#include "corridors/ramps/plan_path.hpp"
#include "corridors/ramps/ramp_connector.hpp"
#include "support/fault.hpp"

namespace korvane::environment {
namespace {

using core::PlanPoint;
using core::Point3;
constexpr double kPi = std::numbers::pi;

// The length over 5, rounded up, gives the number of equal steps: 12 m makes 3 steps of 4 m.
// Lengths of 1e-6 or below zero add nothing, while 0.3 m still adds a vertex.
TEST(PlanPath, StraightAddsAVertexEveryFiveMetresAtMost) {
  const struct {
    double length;
    std::vector<PlanPoint> added;
  } cases[] = {
      {1e-6, {}},
      {-3, {}},
      {0.3, {{0.3, 0}}},
      {12, {{4, 0}, {8, 0}, {12, 0}}},
      {10, {{5, 0}, {10, 0}}},
  };
  for (const auto& c : cases) {
    const PlanPath path = PlanPath::straight(PlanPath::start({0, 0}, 0), c.length);
    EXPECT_EQ(std::vector<PlanPoint>(path.points.begin() + 1, path.points.end()), c.added)
        << c.length;
    EXPECT_EQ(path.heading, 0);
  }
  const PlanPath up = PlanPath::straight(PlanPath::start({1, 2}, kPi / 2), 10);
  EXPECT_NEAR(up.points.back().x, 1, 1e-12);
  // In floating point sin(pi/2) is exactly 1 but cos(pi/2) is not quite 0, so y can be compared
  // exactly and x cannot.
  EXPECT_EQ(up.points.back().y, 12);
}

// A positive turn goes left, a negative one right. Steps are at most 2 m long: 32.25 * pi / 2 =
// 50.66 m makes 26, while 10 * 0.1 = 1 m would make one and is raised to two.
TEST(PlanPath, ArcTurnsAboutACentreOnTheSideOfTheTurn) {
  const struct {
    double radius;
    double turn;
    std::size_t added;
    PlanPoint centre;
    PlanPoint end;
  } cases[] = {
      {32.25, kPi / 2, 26, {0, 32.25}, {32.25, 32.25}},     // ceil(25.33)
      {10, -kPi / 2, 8, {0, -10}, {10, -10}},               // right turn: centre on the right
      {10, 0.1, 2, {0, 10}, {10 * std::sin(0.1), 10 - 10 * std::cos(0.1)}},  // two at least
  };
  for (const auto& c : cases) {
    const PlanPath path = PlanPath::arc(PlanPath::start({0, 0}, 0), c.radius, c.turn);
    ASSERT_EQ(path.points.size(), c.added + 1) << c.turn;
    EXPECT_EQ(path.heading, c.turn);
    for (const PlanPoint& p : path.points) {
      EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), c.radius, 1e-9) << c.turn;
    }
    EXPECT_NEAR(path.points.back().x, c.end.x, 1e-9);
    EXPECT_NEAR(path.points.back().y, c.end.y, 1e-9);
  }
  // Arcs and straights chain: a U-turn and back along the way it came.
  PlanPath loop = PlanPath::arc(PlanPath::straight(PlanPath::start({0, 0}, 0), 20), 5, kPi);
  loop = PlanPath::straight(std::move(loop), 20);
  EXPECT_NEAR(loop.points.back().x, 0, 1e-9);
  EXPECT_NEAR(loop.points.back().y, 10, 1e-9);
  EXPECT_EQ(loop.heading, kPi);
}

// The limit is 1000000 points, and 6e6 m in steps of 5 m needs 1.2 million. An empty path has no
// last vertex to continue from.
TEST(PlanPath, CountsBeyondTheCurveLimitAndEmptyPathsAreFaults) {
  const PlanPath start = PlanPath::start({0, 0}, 0);
  EXPECT_THROW(PlanPath::straight(start, INFINITY), support::InternalFault);
  EXPECT_THROW(PlanPath::straight(start, 6e6), support::InternalFault);
  EXPECT_THROW(PlanPath::arc(start, 1e9, kPi), support::InternalFault);
  EXPECT_THROW(PlanPath::arc(start, INFINITY, 1), support::InternalFault);
  EXPECT_THROW(PlanPath::straight(PlanPath{}, 5), support::InternalFault);
  EXPECT_THROW(PlanPath::arc(PlanPath{}, 5, 1), support::InternalFault);
  EXPECT_THROW(ramp_connector(0, 0, 0, 0, 1e308, 0, 0, 0), support::InternalFault);
}

// Segments are at most 5 m long and at least two: a gap of 23 m makes 5 segments and so 6 points,
// while gaps of 0 and 3 m still make 3 points.
TEST(RampConnector, BezierFromPoseToPoseWithASmoothStepOfHeight) {
  const struct {
    double gap;
    std::size_t points;
  } cases[] = {{3, 3}, {23, 6}, {10, 3}, {0, 3}};
  for (const auto& c : cases) {
    const auto points = ramp_connector(0, 0, 0, 2, c.gap, 0, 0, 4);
    ASSERT_EQ(points.size(), c.points) << c.gap;
    EXPECT_EQ(points.front(), (Point3{0, 0, 2}));
    EXPECT_NEAR(points.back().x, c.gap, 1e-12);
    EXPECT_EQ(points.back().z, 4);
    // An odd number of points puts a vertex at t = 0.5, where the height is midway between 2 and
    // 4.
    if (c.points % 2 == 1) {
      EXPECT_DOUBLE_EQ(points[c.points / 2].z, 3) << c.gap;
    }
  }
  // t = 0.2 of five segments: smoothstep 0.104.
  EXPECT_DOUBLE_EQ(ramp_connector(0, 0, 0, 0, 23, 0, 0, 10)[1].z, 1.04);
  // Handles along the headings: leaving east, arriving north.
  const auto bend = ramp_connector(0, 0, 0, 0, 20, 20, kPi / 2, 0);
  const std::size_t n = bend.size() - 1;
  // The end chords only approximate the curve's tangents, hence the wide tolerance of 0.2 rad.
  EXPECT_NEAR(std::atan2(bend[1].y, bend[1].x), 0, 0.2);
  EXPECT_NEAR(std::atan2(bend[n].y - bend[n - 1].y, bend[n].x - bend[n - 1].x), kPi / 2, 0.2);
}

TEST(LocalFrame, MapsPointsAndHeadingsOfMirroredFrames) {
  // A frame holds its origin, x axis and y axis: (100, 50) + 10 * (0, 1) + 2 * (-1, 0) = (98, 60).
  const LocalFrame turned{{100, 50}, {0, 1}, {-1, 0}};
  EXPECT_EQ(LocalFrame::map_point(turned, {10, 2}), (PlanPoint{98, 60}));
  EXPECT_NEAR(LocalFrame::map_heading(turned, 0), kPi / 2, 1e-15);
  const LocalFrame mirrored{{0, 0}, {1, 0}, {0, -1}};
  EXPECT_EQ(LocalFrame::map_point(mirrored, {3, 4}), (PlanPoint{3, -4}));
  EXPECT_NEAR(LocalFrame::map_heading(mirrored, kPi / 2), -kPi / 2, 1e-15);
}

TEST(AssembleRamp, ConnectorsJoinTheMappedPathToBothPoses) {
  const LocalFrame frame{{100, 50}, {0, 1}, {-1, 0}};
  const PlanPath path = PlanPath::straight(PlanPath::start({0, 0}, 0), 20);
  const auto points =
      assemble_ramp(frame, {100, 0, 3, kPi / 2}, path, 0, {100, 100, 7, kPi / 2});
  // 50 m connector (11 points), the path's 4 further points, 30 m connector (6 more).
  ASSERT_EQ(points.size(), 21u);
  EXPECT_EQ(points.front(), (Point3{100, 0, 3}));
  EXPECT_EQ(points[10], (Point3{100, 50, 0}));
  EXPECT_EQ(points[14], (Point3{100, 70, 0}));
  EXPECT_NEAR(points.back().y, 100, 1e-12);
  EXPECT_EQ(points.back().z, 7);
  // Strictly rising y shows that the joints are not repeated. The pose heights 3 and 7 appear at
  // the two end points alone; the points between lie at the level 0 passed in.
  for (std::size_t k = 1; k + 1 < points.size(); ++k) {
    EXPECT_NEAR(points[k].x, 100, 1e-9);
    EXPECT_GT(points[k].y, points[k - 1].y);
    EXPECT_EQ(points[k].z, 0);
  }
  EXPECT_THROW(assemble_ramp(frame, {}, PlanPath{}, 0, {}), support::InternalFault);
}

TEST(PlaceRamp, MotorwayEndIsTheFirstPointOffAndTheLastPointOn) {
  // Local x runs along map y and local y along map x, so the path's start (0, 5) lands on (15, 0)
  // and the arc's end (10, 15) on (25, 10).
  const LocalFrame mirrored{{10, 0}, {0, 1}, {1, 0}};
  InterchangeRamp ramp{"off", PlanPath::arc(PlanPath::start({0, 5}, 0), 10, kPi / 2), -40,
                       false, false, {}, {}, 0};
  const SlipRequest off = place_ramp(ramp, mirrored, 4.5, 1000, "j1_right_off", 1);
  EXPECT_EQ(off.kind, SlipKind::GivenPoints);
  ASSERT_EQ(off.points.size(), ramp.path.points.size());
  EXPECT_EQ(off.points.front(), (Point3{15, 0, 4.5}));
  EXPECT_EQ(off.end, off.points.front());
  EXPECT_EQ(off.heading, kPi / 2);
  EXPECT_EQ(off.station, 960);
  EXPECT_EQ(off.name, "j1_right_off");
  EXPECT_EQ(off.carriageway, 1u);
  EXPECT_FALSE(off.on);

  ramp.on = true;
  const SlipRequest on = place_ramp(ramp, mirrored, 4.5, 1000, "j1_right_on", 0);
  EXPECT_EQ(on.end, on.points.back());
  EXPECT_NEAR(on.end.x, 25, 1e-9);
  EXPECT_NEAR(on.end.y, 10, 1e-9);
  EXPECT_NEAR(on.heading, 0, 1e-15);  // local +y is map +x in this frame
  EXPECT_TRUE(on.on);
  EXPECT_THROW(place_ramp(InterchangeRamp{}, mirrored, 0, 0, "x", 0), support::InternalFault);
}

}  // namespace
}  // namespace korvane::environment
