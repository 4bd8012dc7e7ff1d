/*
 * Checks which points of a map's roads feed the ground's height grid, and how the grid is made
 * from them. road_level_points gathers the points, leaving out excluded roads, regions and bridge
 * decks and then adding the caller's extra points; lane_centre_points is the part that follows the
 * lanes. road_height_grid lays a grid round such points and returns an optional inside a result:
 * an error when the grid would be too large, an empty optional when there is nothing to build
 * from. The maps give roads different heights, so a point's z tells where it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "environment/land/land_maps.hpp"
#include "environment/land/road_height_grid.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::environment;
using namespace korvane::environment::testing;
namespace fx = korvane::core::fixtures;

namespace {

// A straight level road along +x at height z, `length` long from (x0, y0).
RoadSpec level_road(const char* name, double length, double x0, double y0, double z,
                    std::vector<LaneSpec> lanes = fx::two_way()) {
  RoadSpec spec = road_cross_sections(
      Curve{Line3{Point3{x0, y0, z}, Point3{x0 + length, y0, z}}}, std::move(lanes));
  spec.name = name;
  return spec;
}

// Takes the whole vector and returns an unsigned count, so results compare with 0u without mixing
// signs; std::count_if returns a signed difference.
template <class Pred>
std::size_t count_if(const std::vector<Point3>& points, Pred pred) {
  return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), pred));
}

}  // namespace

TEST(RoadHeightGrid, ExcludedRoadGivesNoPointsNorDoesAnythingBesideIt) {
  Map map;
  // Roads a, b and c lie at heights 0, 1 and 2, which is how the counts below tell their points
  // apart.
  const RoadId a = fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  // b runs 0.4 m beside a: all of its points but the lane ones 1.75 m out are too near.
  fx::add_two_way_road(map, "b", {0, 0.4, 1}, {100, 0.4, 1});
  fx::add_two_way_road(map, "c", {0, 40, 2}, {100, 40, 2});
  const std::vector<RoadId> excluded{a};

  const std::vector<Point3> points = road_level_points(map, {}, {}, excluded);
  EXPECT_EQ(count_if(points, [](const Point3& p) { return p.z == 0; }), 0u);
  EXPECT_EQ(count_if(points, [](const Point3& p) { return p.z == 1 && std::fabs(p.y) < 1; }), 0u);
  // Road b's left lane centre runs at 0.4 + 1.75 = 2.15, far enough from a to be kept. Its right
  // one, at -1.35, falls in neither this count nor the one above.
  EXPECT_GT(count_if(points, [](const Point3& p) { return p.z == 1 && p.y > 2; }), 0u);
  EXPECT_GT(count_if(points, [](const Point3& p) { return p.z == 2 && p.y == 40; }), 0u);
}

TEST(RoadHeightGrid, OnlyRoadExcludedLeavesTheExtraPoints) {
  MapDescription description = fx::empty_description();
  const RoadId a = fx::add_road(description, fx::straight_road(fx::two_way(), "a"));
  const Map map = fx::build_ok(description);
  const std::vector<RoadId> excluded{a};

  // Having no points is not an error: the result is ok and the optional inside it is empty. That
  // is why the grid below is unwrapped twice.
  auto none = road_height_grid(map, {}, {}, excluded, 150, 10);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());

  // With a margin of 20 and a cell of 10 the origin falls at 500 - (20 + 10) = 470 on both axes.
  const std::vector<Point3> extra{{500, 500, 7}};
  auto grid = road_height_grid(map, {}, extra, excluded, 20, 10);
  ASSERT_TRUE(grid.ok());
  ASSERT_TRUE(grid->has_value());
  const HeightGrid& g = **grid;
  // Reaching margin + cell beyond the one point, every node at its height less 0.05 m.
  EXPECT_EQ(g.origin_x, 470);
  EXPECT_EQ(g.origin_y, 470);
  EXPECT_EQ(g.nx, 6u);
  EXPECT_EQ(g.ny, 6u);
  for (const double h : g.heights) EXPECT_DOUBLE_EQ(h, 6.95);
}

TEST(RoadHeightGrid, RegionsLeaveOutRoadPointsButNotExtraPoints) {
  Map map;
  fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  // The reference line gets a vertex every 25 m, so that one, at x = 50, lies inside the region
  // and its neighbour at x = 25 lies outside.
  fx::road_of(map, RoadId::named("a")).reference_line = fx::plan_polyline(
      {{0, 0, 0}, {25, 0, 0}, {50, 0, 0}, {75, 0, 0}, {100, 0, 0}});
  const std::vector<PlanRing> regions{{{40, -10}, {60, -10}, {60, 10}, {40, 10}}};
  // Inside the region too, but at height 3, so it cannot be taken for a road point. It is expected
  // last, as extra points follow the road's own.
  const std::vector<Point3> extra{{50, 0, 3}};

  const std::vector<Point3> points = road_level_points(map, regions, extra, {});
  EXPECT_EQ(count_if(points, [](const Point3& p) { return p.x == 50 && p.z == 0; }), 0u);
  EXPECT_EQ(count_if(points, [](const Point3& p) { return p.x == 25 && p.z == 0; }), 1u);
  EXPECT_EQ(points.back(), (Point3{50, 0, 3}));
}

TEST(RoadHeightGrid, DeckPointsLeftOutTheRoadUnderneathKept) {
  MapDescription description = fx::empty_description();
  // The high road runs along x at height 8 and is on the bridge from 30 to 90; the other crosses
  // below it at x = 60, at height 0.
  const RoadId high = fx::add_road(description, level_road("high", 120, 0, 0, 8));
  RoadSpec under = road_cross_sections(Curve{Line3{{60, -40, 0}, {60, 40, 0}}}, fx::two_way());
  under.name = "under";
  fx::add_road(description, std::move(under));
  ASSERT_TRUE(add_structure(description, fx::bridge_over({{high, 30, 90}})).ok());
  const Map map = fx::build_ok(description);

  const std::vector<Point3> points = road_level_points(map, {}, {}, {});
  // Looks only between 40 and 80, 10 m inside the bridge's ends, so points at or near the ends do
  // not decide the test.
  const auto on_deck = [](const Point3& p) { return p.z > 7 && p.x > 40 && p.x < 80; };
  const auto under_deck = [](const Point3& p) { return p.z < 1 && std::fabs(p.y) < 3; };
  EXPECT_EQ(count_if(points, on_deck), 0u);
  EXPECT_GT(count_if(points, under_deck), 0u);
  // Off the bridge the high road counts.
  EXPECT_GT(count_if(points, [](const Point3& p) { return p.z > 7 && p.x < 20; }), 0u);
}

TEST(RoadHeightGrid, SidewalksAndJunctionRoadsBetweenStructuresAddNoLanePoints) {
  Map map;
  const RoadId a = fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  fx::lane_of(map, a, 0).lane_type = LaneType::Sidewalk;  // its centre line runs at y = 1.75
  std::vector<Point3> points = lane_centre_points(map, {});
  EXPECT_EQ(count_if(points, [](const Point3& p) { return p.y > 0; }), 0u);
  // The right lane is still a driving lane and keeps its centre line, which shows that the lane
  // type alone dropped the left one.
  EXPECT_GT(count_if(points, [](const Point3& p) { return p.y == -1.75; }), 0u);
  // The road's reference line still counts.
  points = road_level_points(map, {}, {}, {});
  EXPECT_GT(count_if(points, [](const Point3& p) { return p.y == 0; }), 0u);

  const Map between = junction_between_structures();
  points = lane_centre_points(between, {});
  EXPECT_EQ(count_if(points, [](const Point3& p) { return p.y > 5; }), 0u);
}

TEST(RoadHeightGrid, NoGridWithoutAPositiveCellAndNoneTooLarge) {
  Map map;
  fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  // A cell that is not positive gives no grid and no error, unlike build_land_surface, which
  // refuses a cell of 0. NaN must end up here as well, and a test written as cell <= 0 would let
  // it through.
  for (const double cell : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    auto grid = road_height_grid(map, {}, {}, {}, 150, cell);
    ASSERT_TRUE(grid.ok());
    EXPECT_FALSE(grid->has_value()) << cell;
  }
  auto grid = road_height_grid(map, {}, {}, {}, 150, 10);
  ASSERT_TRUE(grid.ok());
  EXPECT_TRUE(grid->has_value());

  // 100 + 2·(1e6 + 1) cells along x and 3.5 + 2·(1e6 + 1), rounded up, along y.
  auto refused = road_height_grid(map, {}, {}, {}, 1e6, 1);
  ASSERT_FALSE(refused.ok());
  // There is one node more than cells each way: 2000103 × 2000007 = 4000220000721. The count does
  // not fit in 32 bits, so it has to be worked out in a wider type.
  EXPECT_EQ(refused.error().message(),
            "the ground grid would need 4000220000721 nodes, more than the limit of 16777216; "
            "use a larger cell or a smaller margin");
}
