#include <gtest/gtest.h>

#include <vector>

#include "environment/land/road_outline.hpp"
#include "environment/land/land_maps.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::environment;
using namespace korvane::environment::testing;
namespace fx = korvane::core::fixtures;

namespace {

std::vector<double> xs(const std::vector<Point3>& points) {
  std::vector<double> out;
  for (const Point3& p : points) out.push_back(p.x);
  return out;
}

// 21 points 5 m apart along y = `y`, from x = 0 to 100.
Curve dotted_line(double y) {
  std::vector<Point3> points;
  for (int k = 0; k <= 20; ++k) points.push_back({5.0 * k, y, 0});
  return fx::plan_polyline(points);
}

void expect_along(const std::vector<Point3>& line, double y) {
  for (const Point3& p : line) EXPECT_NEAR(p.y, y, 1e-9) << p.x;
}

}  // namespace

TEST(RoadOutline, StraightRoadIsOnePieceAlongTheOuterBoundaries) {
  MapDescription description = fx::empty_description();
  const RoadId a = fx::add_road(description, fx::straight_road(fx::two_way(), "a"));
  const Map map = fx::build_ok(description);

  const auto pieces = road_outline(map, *map.roads.get(a));
  ASSERT_EQ(pieces.size(), 1u);
  const RoadEdges& piece = pieces[0];
  ASSERT_GE(piece.left.size(), 2u);
  EXPECT_EQ(piece.left.size(), piece.right.size());
  expect_along(piece.left, 3.5);
  expect_along(piece.right, -3.5);
  EXPECT_NEAR(piece.left.front().x, 0, 1e-9);
  EXPECT_NEAR(piece.left.back().x, 100, 1e-9);
  EXPECT_EQ(road_edges(map, a), piece);
}

TEST(RoadOutline, SectionJointPointsStayTwice) {
  // Equal widths meet on one point; a narrower first section leaves a step at the joint.
  for (const double first_width : {3.5, 3.0}) {
    MapDescription description = fx::empty_description();
    const RoadId r = fx::add_road(
        description, fx::sectioned_road({{fx::two_way(first_width), 0}, {fx::two_way(), 50}}, "r"));
    const Map map = fx::build_ok(description);

    const auto pieces = road_outline(map, *map.roads.get(r));
    ASSERT_EQ(pieces.size(), 1u);
    for (const auto* edge : {&pieces[0].left, &pieces[0].right}) {
      const std::vector<double> x = xs(*edge);
      const auto joint = std::find_if(x.begin(), x.end(), [](double v) { return v > 50 - 1e-9; });
      ASSERT_NE(joint, x.end());
      ASSERT_NE(joint + 1, x.end());
      EXPECT_NEAR(*joint, 50, 1e-9) << first_width;
      EXPECT_NEAR(*(joint + 1), 50, 1e-9) << first_width;
    }
    const auto& left = pieces[0].left;
    const auto at_joint = std::find_if(left.begin(), left.end(),
                                       [](const Point3& p) { return p.x > 50 - 1e-9; });
    EXPECT_NEAR(at_joint->y, first_width, 1e-9);
    EXPECT_NEAR((at_joint + 1)->y, 3.5, 1e-9);
  }
}

TEST(RoadOutline, StructureSpanSplitsTheEdges) {
  // A span's ends on sample stations, between them, within 1e-6 of them on either side, and a
  // span with no station inside.
  // The reference line is sampled every 5 m. Boundaries sampled like it give the edge points
  // at the stations as they are; two-vertex boundaries make the edges be set out from the
  // road's frames.
  const struct {
    double from;
    double to;
    bool sampled_boundaries;
    std::size_t first_points;  // stations 0, 5 … and the span's ends where they are their own
    std::size_t second_points;
  } cases[] = {{30, 60, true, 7, 9},
               {30, 60, false, 7, 9},
               {31, 61, false, 8, 9},
               {30 + 5e-7, 60 - 5e-7, false, 7, 9},
               {30 - 5e-7, 60 + 5e-7, false, 7, 9},
               {30 + 5e-7, 32, false, 7, 15}};
  for (const auto& c : cases) {
    Map map;
    const RoadId a = fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
    fx::road_of(map, a).reference_line = dotted_line(0);
    set_spans(map, a, {{c.from, c.to, StructureId("structure/bridge")}});
    if (c.sampled_boundaries) {
      fx::lane_of(map, a, 0).left_boundary = dotted_line(3.5);
      fx::lane_of(map, a, 1).right_boundary = dotted_line(-3.5);
    }

    const auto pieces = road_outline(map, *map.roads.get(a));
    ASSERT_EQ(pieces.size(), 2u) << c.from;
    EXPECT_NEAR(pieces[0].left.front().x, 0, 1e-9);
    EXPECT_NEAR(pieces[0].left.back().x, c.from, 1e-6) << c.from;
    EXPECT_NEAR(pieces[1].left.front().x, c.to, 1e-6) << c.to;
    EXPECT_NEAR(pieces[1].left.back().x, 100, 1e-9);
    for (const RoadEdges& piece : pieces) {
      EXPECT_EQ(piece.left.size(), piece.right.size());
      expect_along(piece.left, 3.5);
      expect_along(piece.right, -3.5);
      for (const Point3& p : piece.left) {
        EXPECT_FALSE(c.from + 1e-6 < p.x && p.x < c.to - 1e-6) << p.x;
      }
    }
    // Every station outside the span, once: points closer than 1e-6 along the road are one.
    EXPECT_EQ(pieces[0].left.size(), c.first_points) << c.from;
    EXPECT_EQ(pieces[1].left.size(), c.second_points) << c.from;
    for (const RoadEdges& piece : pieces) {
      for (std::size_t k = 1; k < piece.left.size(); ++k) {
        EXPECT_GE(piece.left[k].x - piece.left[k - 1].x, 1e-6);
      }
    }
  }
}

TEST(RoadOutline, RoadOnAStructureEndToEndGivesNothing) {
  Map map;
  const RoadId a = fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  set_spans(map, a, {{0, 100, StructureId("structure/viaduct")}});
  EXPECT_TRUE(road_outline(map, *map.roads.get(a)).empty());
}

TEST(RoadOutline, TiedOuterLanesTheLaterLeftAndTheEarlierRight) {
  Map map;
  const RoadId a = fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  // Lane 2 shares lane 0's left edge number, lane 3 lane 1's right one.
  Lane extra_left = fx::fixture_lane(a, 2, Side::Left, Direction::Backward, 100, 3.5);
  extra_left.left_boundary = fx::line_curve({0, 5, 0}, {100, 5, 0});
  extra_left.right_boundary = fx::line_curve({0, 0, 0}, {100, 0, 0});
  Lane extra_right = fx::fixture_lane(a, 3, Side::Right, Direction::Forward, 100, 3.5);
  extra_right.left_boundary = fx::line_curve({0, 0, 0}, {100, 0, 0});
  extra_right.right_boundary = fx::line_curve({0, -6, 0}, {100, -6, 0});
  for (Lane* lane : {&extra_left, &extra_right}) {
    fx::road_of(map, a).sections[0].lanes.push_back(lane->id);
    fx::road_of(map, a).lanes.push_back(lane->id);
    const LaneId id = lane->id;
    map.lanes.insert(id, *lane);
  }

  const auto pieces = road_outline(map, *map.roads.get(a));
  ASSERT_EQ(pieces.size(), 1u);
  expect_along(pieces[0].left, 5);
  expect_along(pieces[0].right, -3.5);
}

TEST(RoadOutline, JunctionRoadBetweenStructuresGivesNothing) {
  const Map between = junction_between_structures();
  EXPECT_TRUE(road_outline(between, *between.roads.get(RoadId::named("c"))).empty());
  // With one end on the ground the junction road is outlined as any other.
  const Map one_end = junction_between_structures(false);
  EXPECT_EQ(road_outline(one_end, *one_end.roads.get(RoadId::named("c"))).size(), 1u);
}
