/*
 * Runs descriptions with corners through the whole of build_map, the bend lying either inside one
 * road's points or between two joined roads, and checks the finished map. The quarter_turn helpers
 * make the inputs, built() unwraps a build that must succeed, and issues() turns validation
 * results into sentences to compare with an empty list. The refusal test calls build_map itself,
 * because it needs the error that built() would stop on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/builder/build_map.hpp"
#include "fixtures/descriptions.hpp"
#include "core/validation/validate_map.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

Curve line(Point3 from, Point3 to) { return Curve{Line3{from, to}}; }

Map built(const MapDescription& d) {
  auto map = build_map(d);
  KORVANE_ASSERT(map.ok(), "the description builds");
  return std::move(map).value();
}

// The quarter turn of a road given by points, or of two roads joined end to start.
MapDescription quarter_turn_by_points() {
  MapDescription d = empty_description();
  add_road(d, named_road(plan_polyline({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}), two_way(), "q"));
  return d;
}

// a_length also moves b, so the two roads touch at any length. A short a leaves too little
// straight road for the bend, which is how a refusal is provoked.
MapDescription quarter_turn_joined(double a_length = 100) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, named_road(line({0, 0, 0}, {a_length, 0, 0}), two_way(), "a"));
  const RoadId b =
      add_road(d, named_road(line({a_length, 0, 0}, {a_length, 100, 0}), two_way(), "b"));
  KORVANE_ASSERT(d.connect(a, End::End, b, End::Start, std::nullopt).ok(), "joined");
  return d;
}

// Every issue's sentence, so that a failure shows them.
std::vector<std::string> issues(const Map& map) {
  std::vector<std::string> out;
  for (const ValidationIssue& issue : validate_map(map, ValidationOptions{})) {
    out.push_back(issue.message());
  }
  return out;
}

}  // namespace

TEST(FitBuild, FittedAndJoinedMapsValidate) {
  EXPECT_EQ(issues(built(quarter_turn_by_points())), std::vector<std::string>{});
  EXPECT_EQ(issues(built(quarter_turn_joined())), std::vector<std::string>{});
  // Two corners sharing a short chord, and a turn to the right.
  MapDescription d = empty_description();
  // The left turn at (100,0) and the right turn at (100,10) would each take 9.5 m of the 10 m
  // chord between them, so both have to shrink. The last corner turns right by 45° onto a chord
  // that climbs 2 m.
  add_road(d, named_road(plan_polyline({{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {200, 10, 0},
                                        {260, -50, 2}}),
                         two_way(), "z"));
  EXPECT_EQ(issues(built(d)), std::vector<std::string>{});
}

TEST(FitBuild, RoadByPointsBuildsOnItsFittedLine) {
  const MapDescription d = quarter_turn_by_points();
  const Map map = built(d);
  const Road& road = *map.roads.get(RoadId::named("q"));
  // Rounding takes 9.5 m off each 100 m chord, which leaves 181 m straight, and puts back a
  // quarter circle of radius 9.5 m.
  EXPECT_NEAR(Curve::length(road.reference_line), 181 + 9.5 * std::numbers::pi / 2, 1e-9);
  // The lane inside the bend keeps 6 m of the 9.5 m radius clear of the centre.
  const Lane& inner = *map.lanes.get(road.lanes[1]);
  // The centre lies 9.5 m to the left of the arc's entry at (90.5,0).
  const Point3 centre{90.5, 9.5, 0};
  double nearest = 1e9;
  const auto samples = Curve::sample(inner.left_boundary, 2.0);
  ASSERT_TRUE(samples.ok());
  for (const auto& sample : samples.value()) {
    nearest = std::min(nearest, plan_distance(sample.point, centre));
  }
  EXPECT_NEAR(nearest, 6, 1e-6);
  // The caller's description is left as it was.
  EXPECT_EQ(d, quarter_turn_by_points());
}

TEST(FitBuild, JoinedRoadsMeetLaneForLane) {
  const Map map = built(quarter_turn_joined());
  const Road& a = *map.roads.get(RoadId::named("a"));
  const Road& b = *map.roads.get(RoadId::named("b"));
  // One index pairs the lanes because both roads carry the same lanes and run the same way through
  // the joint.
  for (std::size_t i = 0; i < 2; ++i) {
    const Lane& from = *map.lanes.get(a.lanes[i]);
    const Lane& to = *map.lanes.get(b.lanes[i]);
    EXPECT_NEAR(distance(Curve::end(from.left_boundary), Curve::start(to.left_boundary)), 0, 1e-6);
    EXPECT_NEAR(distance(Curve::end(from.right_boundary), Curve::start(to.right_boundary)), 0,
                1e-6);
  }
}

TEST(FitBuild, RefusalsEndTheBuild) {
  const std::string doubles_back =
      "road road/c bends by 179.4° at vertex 1 and the corner cannot be rounded: the road all "
      "but doubles back on itself. Give the bend an arc or spiral alignment, or more room";
  MapDescription d = empty_description();
  add_road(d, named_road(plan_polyline({{0, 0, 0}, {100, 0, 0}, {0, 1, 0}}), two_way(), "c"));
  auto map = build_map(d);
  ASSERT_FALSE(map.ok());
  EXPECT_EQ(map.error().message(), doubles_back);
  EXPECT_EQ(build_map(d).error(), map.error());

  // Road a is 5 m long, less than the 9.5 m that a right angle needs with 3.5 m lanes.
  map = build_map(quarter_turn_joined(5));
  ASSERT_FALSE(map.ok());
  EXPECT_EQ(std::get<MapEditError>(map.error().cause).kind,
            MapEditError::Kind::CornerBetweenRoads);
}
