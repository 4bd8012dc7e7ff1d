/*
 * Builds maps and site outputs, collects the land's constraints from them and checks the road
 * areas, breaklines, distances and extent that result. Most tests go through one helper that
 * collects with default settings, then query the result at points on either side of a limit.
 * Breaklines are checked by name and in order, so the order in which they are collected is part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "environment/land/land_constraints.hpp"
#include "environment/land/land_maps.hpp"
#include "fixtures/junctions.hpp"

using namespace korvane::core;
using namespace korvane::environment;
using namespace korvane::environment::testing;
namespace fx = korvane::core::fixtures;

namespace {

// A failed collection is recorded and gives empty constraints, so a caller that indexes into them
// should assert their size or names first.
LandConstraints collect(const Map& map, const SiteOutput& sites = {}) {
  auto c = collect_land_constraints(map, GroundSettings{}, sites);
  EXPECT_TRUE(c.ok());
  return c.ok() ? std::move(c).value() : LandConstraints{};
}

std::vector<std::string> names(const LandConstraints& c) {
  std::vector<std::string> out;
  for (const BreaklineSpec& b : c.breaklines) out.push_back(b.name);
  return out;
}

}  // namespace

TEST(LandConstraints, RoadGivesItsAreaEdgesAndExtent) {
  const Map map = built_roads({{"main", {0, 0, 2}, {100, 0, 2}}});
  const LandConstraints c = collect(map);
  ASSERT_EQ(c.road_areas.size(), 1u);
  EXPECT_EQ(names(c), (std::vector<std::string>{"road/main/left", "road/main/right"}));
  EXPECT_EQ(c.breaklines[0].kind, "road_edge");
  EXPECT_EQ(c.breaklines[0].line.front().z, 2);

  // Two lanes of 3.5 m put the edges at y = ±3.5, so y = 3 is on the road and y = 4 is off it.
  EXPECT_TRUE(in_road_area(c, {50, 3}));
  EXPECT_FALSE(in_road_area(c, {50, 4}));
  // The limit itself counts as within: 6.5 − 3.5 is exactly 3, while 6.6 is 3.1 m away.
  EXPECT_TRUE(road_edge_within(c, {50, 6.5}, 3));
  EXPECT_FALSE(road_edge_within(c, {50, 6.6}, 3));
  EXPECT_TRUE(breakline_within(c, {50, -6.5}, 3));
  // Measured from the edge, not the centre line: 100 − 3.5 = 96.5. At y = 150 the road is 146.5 m
  // off, beyond the reach of the search, and there is no distance at all.
  EXPECT_NEAR(*feature_distance(c, {50, 100}), 96.5, 1e-9);
  EXPECT_FALSE(feature_distance(c, {50, 150}).has_value());

  EXPECT_NEAR(c.extent.min_x, 0, 1e-9);
  EXPECT_NEAR(c.extent.max_x, 100, 1e-9);
  EXPECT_NEAR(c.extent.min_y, -3.5, 1e-9);
  EXPECT_NEAR(c.extent.max_y, 3.5, 1e-9);
}

TEST(LandConstraints, JunctionRoadsGiveAreasButNoEdges) {
  // Arms with raised sidewalks: each gives its edges and, inside them, its kerbs.
  const Map map = fx::build_ok(fx::four_arm_crossroads());
  const LandConstraints c = collect(map);
  // Sorted because the order of the arms does not matter here; the expected list below is built in
  // alphabetical order to match.
  std::vector<std::string> got = names(c);
  std::sort(got.begin(), got.end());
  std::vector<std::string> expected;
  for (const char* arm : {"east", "north", "south", "west"}) {
    for (const char* line : {"left", "left_kerb", "right", "right_kerb"}) {
      expected.push_back(std::string("road/") + arm + "/" + line);
    }
  }
  EXPECT_EQ(got, expected);
  EXPECT_GT(c.road_areas.size(), 4u);
  // The junction's middle is paved by its connecting roads alone; the land passes through their
  // carriageway edges, at the carriageway's height.
  EXPECT_TRUE(in_road_area(c, {0, 0}));
  // Without this count an empty list would pass the height check below.
  ASSERT_GT(c.carriageway_points.size(), 20u);
  for (const Point3& p : c.carriageway_points) EXPECT_NEAR(p.z, 0, 1e-9) << p.x << "," << p.y;
}

TEST(LandConstraints, SiteLinesAreCutWhereRoadsCrossThem) {
  // A closed crest round 20 ≤ x ≤ 80, |y| ≤ 20: a road ending inside crosses it once, a road
  // through crosses it twice; a line on the pavement is dropped; one clear of roads is whole.
  SiteOutput sites;
  sites.breaklines = {{"quarry/bench/2/crest", square_line(20, -20, 80, 20, 5), "crest", true},
                      {"quarry/paved", {{40, 1, 0}, {60, 1, 0}}, "toe", false},
                      {"quarry/apart", {{40, 50, 0}, {60, 50, 0}}, "toe", false}};
  const struct {
    double road_end;
    std::vector<std::string> crest_runs;
  } cases[] = {{50, {"quarry/bench/2/crest"}},
               {100, {"quarry/bench/2/crest/0", "quarry/bench/2/crest/1"}}};
  for (const auto& c : cases) {
    const LandConstraints made = collect(built_roads({{"ramp", {0, 0, 0}, {c.road_end, 0, 0}}}), sites);
    std::vector<std::string> expected{"road/ramp/left", "road/ramp/right"};
    // The road's edges come first, then the site lines in their given order. A line left in one
    // piece keeps its name, while two pieces are numbered /0 and /1. The paved line, 1 m from the
    // road's centre, leaves nothing.
    expected.insert(expected.end(), c.crest_runs.begin(), c.crest_runs.end());
    expected.push_back("quarry/apart");
    EXPECT_EQ(names(made), expected) << c.road_end;
    // Starts after the two road edges, which would fail the distance check against themselves.
    for (std::size_t k = 2; k < made.breaklines.size(); ++k) {
      const BreaklineSpec& run = made.breaklines[k];
      EXPECT_FALSE(run.closed) << run.name;
      for (const Point3& p : run.line) {
        EXPECT_FALSE(road_edge_within(made, {p.x, p.y}, 3.0)) << run.name;
      }
    }
  }
  // Crossed once, the run starts just past the road and ends just before it.
  const LandConstraints once = collect(built_roads({{"ramp", {0, 0, 0}, {50, 0, 0}}}), sites);
  // The crest is stored from its corner (20, −20), which falls inside this run, so the pieces on
  // both sides of the starting point must be joined. The ends stay beyond 6.5, which is the 3.5 m
  // half width plus 3 m of clearance.
  const std::vector<Point3>& run = once.breaklines[2].line;
  EXPECT_EQ(run.front().x, 20);
  EXPECT_EQ(run.back().x, 20);
  EXPECT_LT(run.front().y, -6.5);
  EXPECT_GT(run.back().y, 6.5);
}

TEST(LandConstraints, ExtentOfSitesAlone) {
  SiteOutput sites = heap_at("spoil", 500, 200);
  sites.flat_regions.push_back({{0, 0}, {10, 0}, {10, -40}});
  const LandConstraints c = collect(Map{}, sites);
  EXPECT_TRUE(c.road_areas.empty());
  EXPECT_EQ(names(c), (std::vector<std::string>{"spoil/toe", "spoil/crest"}));
  EXPECT_EQ(c.extent.min_x, 0);
  EXPECT_EQ(c.extent.min_y, -40);
  EXPECT_NEAR(c.extent.max_x, 530, 1e-9);  // the toe's first point, on the +x side
  // The toe is a ring of separate points, so its highest one may fall a little short of the full
  // 200 + 30.
  EXPECT_GT(c.extent.max_y, 229);
  EXPECT_LE(c.extent.max_y, 230);

  // Holes, flat regions and building footprints are features; holes do not widen the extent.
  sites.holes.push_back({{1000, 0}, {1010, 0}, {1010, 10}});
  const LandConstraints with_hole = collect(Map{}, sites);
  // The first point is 30 m below the hole's lower side; the next is 10 m from the flat region's
  // side at x = 10.
  EXPECT_NEAR(*feature_distance(with_hole, {1005, -30}), 30, 1e-9);
  EXPECT_NEAR(*feature_distance(with_hole, {20, -20}), 10, 1e-9);
  EXPECT_EQ(with_hole.extent, c.extent);
  EXPECT_TRUE(collect(Map{}).extent == PlanBounds{});
}

// The structure is put straight into the map with a span on a road that is not there. Its outline
// reaches y = 110, so an extent ending at the road's edge, 3.5, shows that the outline was ignored
// too.
TEST(LandConstraints, StructuresWithoutTheirRoadsAreLeftOut) {
  Map map = built_roads({{"main", {0, 0, 0}, {100, 0, 0}}});
  Structure gone;
  gone.id = StructureId("structure/gone");
  gone.kind = Bridge{};
  gone.carries = {{RoadId("road/gone"), 0, 20}};
  gone.outline.ring = {{0, 100, 0}, {20, 100, 0}, {20, 110, 0}, {0, 110, 0}};
  map.structures.insert(gone.id, gone);
  const LandConstraints c = collect(map);
  EXPECT_TRUE(c.structures.empty());
  EXPECT_NEAR(c.extent.max_y, 3.5, 1e-9);
}
