// The ego track: frames and timestamps, the route's points, rolls and orientations, every
// refusal, and the quaternion of a frame's axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "clipgt/ego.hpp"
#include "fixtures/built_maps.hpp"

namespace korvane::clipgt {
namespace {

using namespace core;
using namespace core::fixtures;

std::vector<EgoPose> track(const Map& map, std::vector<LaneId> route, double speed,
                           double frame_rate) {
  auto poses = ego_track(map, route, speed, frame_rate);
  EXPECT_TRUE(poses.ok()) << poses.error().message();
  return poses.ok() ? std::move(poses).value() : std::vector<EgoPose>{};
}

std::string refusal(const Map& map, std::vector<LaneId> route, double speed, double frame_rate) {
  auto poses = ego_track(map, route, speed, frame_rate);
  EXPECT_FALSE(poses.ok());
  if (poses.ok()) return "";
  EXPECT_EQ(poses.error().kind, ClipGtError::Kind::NoEgoRoute);
  return poses.error().text;
}

void expect_near(const Point3& got, const Point3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

void expect_near(const Quaternion& got, const Quaternion& want) {
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
  EXPECT_NEAR(got.w, want.w, 1e-12);
}

const LaneId kForward("lane/a/1");   // (0, -1.75) to (100, -1.75)
const LaneId kBackward("lane/a/0");  // (100, 1.75) to (0, 1.75) along its traffic

TEST(ClipGtEgoTrack, FramesAndTimestamps) {
  Map map;
  add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  // 10 m/s at 30 Hz: a step of 1/3 m, and 100 / (1/3) is 300 in floating point.
  const std::vector<EgoPose> poses = track(map, {kForward}, 10, 30);
  ASSERT_EQ(poses.size(), 301u);
  EXPECT_EQ(poses[0].timestamp_micros, 0);
  EXPECT_EQ(poses[1].timestamp_micros, 33333);
  EXPECT_EQ(poses[2].timestamp_micros, 66667);
  EXPECT_EQ(poses[300].timestamp_micros, 10'000'000);
  expect_near(poses[0].location, {0, -1.75, 0});
  expect_near(poses[3].location, {1, -1.75, 0});
  expect_near(poses[300].location, {100, -1.75, 0});
  for (const EgoPose& pose : poses) expect_near(pose.orientation, {0, 0, 0, 1});

  Map short_map;
  add_two_way_road(short_map, "a", {0, 0, 0}, {0.2, 0, 0});
  const std::vector<EgoPose> one = track(short_map, {kForward}, 10, 30);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].timestamp_micros, 0);
  expect_near(one[0].location, {0, -1.75, 0});
}

TEST(ClipGtEgoTrack, BackwardLaneIsDrivenFromItsEnd) {
  Map map;
  add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  const std::vector<EgoPose> poses = track(map, {kBackward}, 10, 1);
  ASSERT_EQ(poses.size(), 11u);
  expect_near(poses[0].location, {100, 1.75, 0});
  expect_near(poses[1].location, {90, 1.75, 0});
  // Heading -x: half a turn about z.
  expect_near(poses[0].orientation, {0, 0, 1, 0});
}

TEST(ClipGtEgoTrack, RouteOfSeveralLanes) {
  // Lanes meeting end to start are one line through the joint.
  const Map linked = linked_roads();
  const std::vector<EgoPose> through = track(linked, {kForward, LaneId("lane/b/1")}, 5, 1);
  ASSERT_EQ(through.size(), 41u);
  expect_near(through[20].location, {100, -1.75, 0});
  expect_near(through[21].location, {105, -1.75, 0});
  expect_near(through[40].location, {200, -1.75, 0});

  // Unconnected lanes: the gap between them is driven as a straight chord.
  Map apart;
  add_two_way_road(apart, "a", {0, 0, 0}, {100, 0, 0});
  add_two_way_road(apart, "b", {110, 10, 0}, {200, 10, 0});
  const std::vector<EgoPose> chord = track(apart, {kForward, LaneId("lane/b/1")}, 1, 1);
  const double gap = std::hypot(10.0, 10.0);
  ASSERT_EQ(chord.size(), static_cast<std::size_t>(std::floor(190 + gap)) + 1);
  expect_near(chord[107].location, {100 + 7 / std::sqrt(2.0), -1.75 + 7 / std::sqrt(2.0), 0});
  expect_near(chord[107].orientation, {0, 0, std::sin(M_PI / 8), std::cos(M_PI / 8)});

  // Points closer than 1e-6 m are one: a lane that short adds nothing to a route.
  Map tiny;
  add_two_way_road(tiny, "a", {0, 0, 0}, {5e-7, 0, 0});
  EXPECT_EQ(refusal(tiny, {kForward}, 1, 1), "the route is shorter than one segment");
  add_two_way_road(tiny, "b", {0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(track(tiny, {kForward, LaneId("lane/b/1")}, 1, 1).size(), 11u);
}

TEST(ClipGtEgoTrack, RollOfTheSuperelevation) {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  road_of(map, a).superelevation = Poly3Profile::constant(0.1);
  const std::vector<EgoPose> rolled = track(map, {kForward}, 10, 1);
  expect_near(rolled[4].orientation, {std::sin(0.05), 0, 0, std::cos(0.05)});
  // The roll turns the orientation, never the location.
  expect_near(rolled[4].location, {40, -1.75, 0});

  // A profile without pieces does not roll.
  road_of(map, a).superelevation.pieces.clear();
  expect_near(track(map, {kForward}, 10, 1)[4].orientation, {0, 0, 0, 1});
}

TEST(ClipGtEgoTrack, Refusals) {
  Map map;
  add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  EXPECT_EQ(refusal(map, {}, 10, 30), "the route is empty");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<double, std::string>> speeds = {
      {0, "0"}, {-2.5, "-2.5"}, {-0.0000001, "-0.0000001"}, {inf, "inf"}, {nan, "NaN"}};
  for (const auto& [speed, text] : speeds) {
    EXPECT_EQ(refusal(map, {kForward}, speed, 0), "a speed of " + text + " m/s gets nowhere");
  }
  EXPECT_EQ(refusal(map, {kForward}, 10, 0), "a frame rate of 0 Hz has no frames");
  EXPECT_EQ(refusal(map, {kForward}, 10, -inf), "a frame rate of -inf Hz has no frames");
  EXPECT_EQ(refusal(map, {kForward, LaneId("lane/x"), LaneId("lane/y")}, 10, 30),
            "lane/x is not a lane of this map");
  Lane stray = map.lanes.get(kForward) != nullptr ? *map.lanes.get(kForward) : Lane{};
  stray.id = LaneId("lane/stray");
  stray.road = RoadId("road/gone");
  map.lanes.insert(stray.id, stray);
  EXPECT_EQ(refusal(map, {stray.id}, 10, 30), "lane/stray has no road");

  // 2^-17 m a frame over 100 m; the count is taken in floating point, so even a step that
  // rounds to nothing is refused rather than counted.
  EXPECT_EQ(refusal(map, {kForward}, 1, 131072),
            "the route would take 13107201 frames at this speed and frame rate, and a clip "
            "holds at most 10000000");
  // Slower than the slowest a clip is driven at, or timed lower than the lowest, a track's
  // steps and timestamps would outgrow their numbers.
  EXPECT_EQ(refusal(map, {kForward}, 0.0000009, 30),
            "a speed of 0.0000009 m/s is slower than a clip is driven at, at least 0.000001 m/s");
  EXPECT_EQ(refusal(map, {kForward}, 10, 0.000009),
            "a frame rate of 0.000009 Hz is lower than a clip is timed at, at least 0.00001 Hz");
  EXPECT_EQ(refusal(map, {kForward}, 0.000001, 30),
            "the route would take 3000000001 frames at this speed and frame rate, and a clip "
            "holds at most 10000000");
}

TEST(ClipGtEgoTrack, AStepInHeightIsClimbedFacingAlongTheRoad) {
  // Road b starts above (or below) where road a ends, where a ends or a little further on in
  // plan (2 mm, or 8 cm as a banked lane's centre beside a level one's): the step is part of
  // the route, climbed straight, every frame facing along the road rather than up the step.
  const struct {
    double rise;
    double gap;  // in plan, along x
  } cases[] = {{1.0, 0}, {0.4, 0}, {-0.4, 0}, {1.0, 0.002}, {0.5, 0.08}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rise << " m up, " << c.gap << " m on");
    Map map;
    link_end_to_start(map, add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0}),
                      add_two_way_road(map, "b", {100 + c.gap, 0, c.rise}, {200, 0, c.rise}));
    const LaneId b1("lane/b/1");
    const std::vector<EgoPose> poses = track(map, {kForward, b1}, 0.1, 1);
    ASSERT_GT(poses.size(), 2001u);
    for (const EgoPose& pose : poses) expect_near(pose.orientation, {0, 0, 0, 1});
    if (c.gap == 0) {
      expect_near(poses[1001].location, {100, -1.75, c.rise * 0.1 / std::fabs(c.rise)});
      expect_near(
          poses[1000 + static_cast<std::size_t>(std::lround(std::fabs(c.rise) * 10))].location,
          {100, -1.75, c.rise});
    }

    auto steps = ego_route_steps(map, {kForward, b1});
    ASSERT_TRUE(steps.ok());
    ASSERT_EQ(steps->size(), 1u);
    const EgoStep& step = steps->front();
    EXPECT_EQ(step.from_lane, kForward);
    EXPECT_EQ(step.from_station, 100);
    EXPECT_EQ(step.to_lane, b1);
    EXPECT_EQ(step.to_station, 0);
    EXPECT_NEAR(step.rise, c.rise, 1e-12);
  }

  // Under the joint tolerance the ends are one joint, not a step.
  Map joint;
  link_end_to_start(joint, add_two_way_road(joint, "a", {0, 0, 0}, {100, 0, 0}),
                    add_two_way_road(joint, "b", {100, 0, 0.0009}, {200, 0, 0.0009}));
  auto none = ego_route_steps(joint, {kForward, LaneId("lane/b/1")});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST(ClipGtEgoTrack, ALaneSteppingBackInPlanIsCrossedFacingAlongTheRoad) {
  // Round the outside of a turn of the plan view a read lane steps from one piece's frame to
  // the next's, back against its own way (here 0.8 m straight back along it): the frames on
  // the step face along the lane, not back down it, and no step in height is named.
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {200, 0, 0});
  lane_of(map, a, 1).centerline =
      Curve{Polyline3{{{0, -1.75, 0}, {100, -1.75, 0}, {99.2, -1.75, 0}, {200, -1.75, 0}}}};
  const std::vector<EgoPose> poses = track(map, {kForward}, 0.1, 1);
  ASSERT_GT(poses.size(), 2008u);
  expect_near(poses[1004].location, {99.6, -1.75, 0});
  for (const EgoPose& pose : poses) expect_near(pose.orientation, {0, 0, 0, 1});
  auto steps = ego_route_steps(map, {kForward});
  ASSERT_TRUE(steps.ok());
  EXPECT_TRUE(steps->empty());
}

TEST(ClipGtEgoTrack, AFrameTheGeometryCannotGiveIsSaidOfLaneRoadAndStation) {
  // Lane b/1 runs straight up: neither its one segment nor the lane has a direction in plan.
  Map map;
  const RoadId b = add_two_way_road(map, "b", {100, 0, 0}, {101, 0, 0});
  lane_of(map, b, 1).centerline = Curve{Polyline3{{{100, -1.75, 0}, {100, -1.75, 5}}}};
  auto poses = ego_track(map, {LaneId("lane/b/1")}, 10, 30);
  ASSERT_FALSE(poses.ok());
  EXPECT_EQ(poses.error().kind, ClipGtError::Kind::Shared);
  const std::string message = poses.error().message();
  EXPECT_TRUE(message.starts_with("lane/b/1 on road/b ")) << message;
  EXPECT_NE(message.find(" station "), std::string::npos) << message;
}

TEST(ClipGtEgoTrack, ScenarioRoutes) {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  ClipScenario scenario;
  scenario.speed = 50;
  scenario.frame_rate = 1;

  // No route: the first driving or biking lane outside a junction, here past a sidewalk.
  lane_of(map, a, 0).lane_type = LaneType::Sidewalk;
  auto found = scenario_ego_track(map, scenario);
  ASSERT_TRUE(found.ok());
  expect_near(found->front().location, {0, -1.75, 0});

  scenario.route = EgoStart{LaneId("lane/nowhere")};
  auto missing = scenario_ego_track(map, scenario);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text, "lane/nowhere is not a lane of this map");

  scenario.route = std::vector<LaneId>{kBackward};
  auto listed = scenario_ego_track(map, scenario);
  ASSERT_TRUE(listed.ok());
  expect_near(listed->front().location, {100, 1.75, 0});

  scenario.route.reset();
  road_of(map, a).junction = JunctionId("junction/j");
  auto none = scenario_ego_track(map, scenario);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().text, "the map has no drivable lane outside a junction");
}

// The rotation matrix of a unit quaternion, column by column.
std::array<Point3, 3> axes_of(const Quaternion& q) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  return {Point3{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
          Point3{2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
          Point3{2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
}

// The rotation by `angle` about the unit `axis`, column by column (Rodrigues).
std::array<Point3, 3> rotation(const Point3& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  return {Point3{c + x * x * k, y * x * k + z * s, z * x * k - y * s},
          Point3{x * y * k - z * s, c + y * y * k, z * y * k + x * s},
          Point3{x * z * k + y * s, y * z * k - x * s, c + z * z * k}};
}

TEST(ClipGtEgoTrack, QuaternionFromAxesInEachCase) {
  const double n = 1 / std::sqrt(1 + 0.01 + 0.04);
  // Positive trace; then nearly half turns about x, y and z, whose largest diagonal entry is
  // the matrix's x, y and z in turn.
  const std::vector<std::pair<Point3, double>> rotations = {
      {{0.3, -0.5, std::sqrt(1 - 0.34)}, 0.7},
      {{n, 0.1 * n, -0.2 * n}, 3.0},
      {{0.1 * n, n, 0.2 * n}, -3.0},
      {{-0.2 * n, 0.1 * n, n}, 3.1},
  };
  for (const auto& [axis, angle] : rotations) {
    const std::array<Point3, 3> m = rotation(axis, angle);
    const Quaternion q = quaternion_from_axes(m[0], m[1], m[2]);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-12);
    const std::array<Point3, 3> back = axes_of(q);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(back[c].x, m[c].x, 1e-12);
      EXPECT_NEAR(back[c].y, m[c].y, 1e-12);
      EXPECT_NEAR(back[c].z, m[c].z, 1e-12);
    }
  }
}

}  // namespace
}  // namespace korvane::clipgt
