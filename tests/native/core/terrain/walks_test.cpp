/*
 * Exercises four small searches over map and mesh data: lanes grouped by a light's stop lines,
 * junction roads lent to a site, samples far enough from the ground, and the nearest item in a run
 * of grid cells. The first three are pulled with next() until it returns nothing, so the tests fix
 * both what is skipped and the order of the rest. The last is a plain call that carries a best
 * index in and out.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/mesh/highway_offset_points.hpp"
#include "core/mesh/light_stop_lines.hpp"
#include "core/mesh/nearest_in_cells.hpp"
#include "core/terrain/junction_site_roads.hpp"

using namespace korvane::core;

TEST(FurnitureIter, StopLinesOfTheRulesNamingTheLight) {
  Map map;
  const ObjectId light("object/light"), other("object/other");
  const ObjectId north("object/stop_north"), south("object/stop_south");
  MapObject stop;
  stop.id = north;
  stop.lanes = {LaneId("lane/n")};
  ASSERT_FALSE(map.objects.insert(north, stop));
  stop.id = south;
  stop.lanes = {LaneId("lane/s")};
  ASSERT_FALSE(map.objects.insert(south, stop));

  map.rules.push_back(TrafficLightRule{{other}, {north}, {LaneId("lane/x")}});
  map.rules.push_back(SpeedLimitRule{});
  // Two stop lines split the lanes; the lane neither serves is passed over.
  map.rules.push_back(TrafficLightRule{
      {other, light}, {north, south}, {LaneId("lane/s"), LaneId("lane/k"), LaneId("lane/n")}});
  map.rules.push_back(TrafficLightRule{{light}, {}, {LaneId("lane/y")}});   // no stop line
  map.rules.push_back(TrafficLightRule{{light}, {south}, {}});              // no lanes
  // A lone stop line takes the rule's lanes without comparing them with its own: lane/z goes to
  // the south line, though that object lists only lane/s.
  map.rules.push_back(TrafficLightRule{{light}, {south}, {LaneId("lane/z")}});

  FurnitureIter walk(map, light);
  std::vector<LaneGroup> groups;
  while (auto group = walk.next()) groups.push_back(*group);
  // Groups follow the order of the rule's stop lines, not of its lanes: north comes first although
  // lane/s is listed before lane/n.
  EXPECT_EQ(groups, (std::vector<LaneGroup>{{north, {LaneId("lane/n")}},
                                            {south, {LaneId("lane/s")}},
                                            {south, {LaneId("lane/z")}}}));
}

TEST(JunctionSiteRoads, LentWhenEveryIncomingRoadHasOneSite) {
  Arena<Junction, JunctionId> junctions;
  const auto add = [&](const char* id, std::vector<RoadId> incoming, std::vector<RoadId> inside) {
    ASSERT_FALSE(junctions.insert(JunctionId(id), Junction{JunctionId(id), std::nullopt,
                                                           std::move(incoming),
                                                           std::move(inside), std::nullopt}));
  };
  const RoadId a("road/a"), b("road/b"), c("road/c"), d("road/d");
  // With no incoming road there is no site to agree on, so this junction is passed over rather
  // than counted as unanimous.
  add("junction/empty", {}, {RoadId("road/e0")});
  add("junction/yard", {a, b}, {RoadId("road/y0"), RoadId("road/y1")});
  add("junction/mixed", {a, c}, {RoadId("road/m0")});
  // One incoming road without a site is enough to rule the junction out, even though road/a has
  // one.
  add("junction/unsited", {a, d}, {RoadId("road/u0")});
  add("junction/pit", {c}, {});
  // Sites are compared in normalised form: "North Yard" and "north_yard" count as one site, and
  // "Pit" comes out as "pit".
  const std::unordered_map<RoadId, std::string> sites{
      {a, "North Yard"}, {b, "north_yard"}, {c, "Pit"}};

  JunctionSiteRoadsIter walk(junctions, sites);
  std::vector<JunctionSiteRoads> lent;
  while (auto next = walk.next()) lent.push_back(*next);
  // A junction with no inside roads is still reported, with an empty list. Yard precedes pit as it
  // was inserted first; identifier order would reverse them.
  EXPECT_EQ(lent, (std::vector<JunctionSiteRoads>{
                      {"north_yard", {RoadId("road/y0"), RoadId("road/y1")}}, {"pit", {}}}));
}

TEST(HighwayOffsetPoints, SamplesClearOfTheGround) {
  HighwayOffsetPoints<int, char, std::string> walk;
  // Samples 3 and 4 stand 2 m and 10 m above the ground, so only their taken and excluded flags
  // can keep them out.
  walk.points = {{0, 0, 10.29}, {1, 0, 10.3}, {2, 0, 9.0}, {3, 0, 12}, {4, 0, 20}, {5, 0, 20}};
  walk.ground = {10, 10, 10, 10, 10, 10};
  walk.first = {0, 1, 2, 3, 4, 5};
  walk.second = {'a', 'b', 'c', 'd', 'e', 'f'};
  walk.taken = {false, false, false, true, false, false};
  walk.excluded = {false, false, false, false, true, false};
  walk.next_index = 0;
  walk.end = 5;  // the last sample lies outside the range
  walk.run = "run";

  std::vector<std::pair<int, double>> met;
  while (auto p = walk.next()) {
    EXPECT_EQ(p->run, "run");
    // The parallel arrays must be read at one index: sample 2 has to arrive with 'c'.
    EXPECT_EQ(p->second, "abcdef"[p->first]);
    met.push_back({p->first, p->rise});
  }
  ASSERT_EQ(met.size(), 2u);  // 0.29 m skipped, 0.3 m and −1 m met; taken and excluded passed
  EXPECT_EQ(met[0].first, 1);
  EXPECT_NEAR(met[0].second, 0.3, 1e-9);
  EXPECT_EQ(met[1].first, 2);
  EXPECT_EQ(met[1].second, -1);
}

TEST(LandFoldCells, NearestAlongARunOfCells) {
  const std::vector<PlanPoint> items{{0.5, 0.5}, {1.5, 0.5}, {2.25, 0.5}, {1.5, 3.5}, {2.75, 0.5}};
  CellGrid<std::uint32_t> grid(1);
  for (std::uint32_t k = 0; k < items.size(); ++k) {
    // Each item's box is a single point, so with cells of size 1 it lands in one cell: (1.5, 3.5)
    // goes to cell (1, 3).
    grid.insert(k, items[k].x, items[k].y, items[k].x, items[k].y);
  }
  // Cell (2, 0) holds items 2 and 4, equally near (2.5, 0.5): the first met wins.
  EXPECT_EQ(land_fold_cells(grid, 2, 0, 1, items, {2.5, 0.5}, 0), 2u);
  // Cells (1, 0) … (1, 5): item 1, then item 3 which is nearer to (1.5, 3).
  EXPECT_EQ(land_fold_cells(grid, 1, 0, 5, items, {1.5, 3}, 0), 3u);
  // Nothing in the run is nearer than the start; an empty run keeps it too.
  EXPECT_EQ(land_fold_cells(grid, 1, 0, 0, items, {0.4, 0.5}, 0), 0u);
  // Column 7 holds no items, so the starting index 4 comes back although that item is more than 10
  // away from (9, 9).
  EXPECT_EQ(land_fold_cells(grid, 7, 0, 9, items, {9, 9}, 4), 4u);
}
