/*
 * Tests how crossings of a road with another road or with water are recorded as grade separations,
 * how the upper road of a crossing is chosen, and how an interchange gathers its roads and
 * structures. The tests lay roads on an empty map, add bridges or tunnels, run the step and
 * compare ids, spans and links. Structures have to be in place before the step runs, since a
 * crossing that none of them covers leaves no record.
 */
#include <gtest/gtest.h>

#include "core/structure/build_structure.hpp"
#include "core/structure/grade_separations.hpp"
#include "core/structure/interchanges.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

std::vector<std::string> separation_ids(const Map& map) {
  std::vector<std::string> out;
  for (const GradeSeparation& g : map.grade_separations) out.push_back(g.id.str());
  return out;
}

StructureId put(Map& map, const StructureSpec& spec) {
  auto built = build_structure(map, spec, false);
  KORVANE_ASSERT(built.ok(), "test structure built");
  return *built;
}

void add_cover(Map& map, const char* id, const char* kind, std::vector<Point3> ring) {
  (void)map.land_covers.insert(LandCoverId(id), LandCover{LandCoverId(id), {}, kind, Footprint{std::move(ring)}, {}});
}

}  // namespace

TEST(GradeSeparations, RoadOverRoadNamedByPairWithCounters) {
  Map map;
  const RoadId main = add_main(map);  // 10 m up
  const RoadId side = add_road(map, "side", {0, 0, 0}, {1, 0, 0});
  Polyline3 zigzag{{{30, -30, 0}, {40, 30, 0}, {60, -30, 0}}};
  // The short line given to add_road is replaced by one that meets y = 0 twice, at x = 35 and x =
  // 50. Both lie within the bridge's 20 to 80, so the pair main/side gets the counters 0 and 1.
  map.roads.get_mut(side)->reference_line = Curve{zigzag};
  const StructureId bridge = put(map, bridge_over({{main, 20, 80}}));
  build_grade_separations(map);
  ASSERT_EQ(separation_ids(map), (std::vector<std::string>{"separation/main/side/0", "separation/main/side/1"}));
  const GradeSeparation& first = map.grade_separations[0];
  EXPECT_EQ(first.via, bridge);
  EXPECT_EQ(first.over.road, main);
  EXPECT_EQ(std::get<RoadSpan>(first.under).road, side);

  // Run again: the arena is replaced, not added to.
  build_grade_separations(map);
  EXPECT_EQ(map.grade_separations.size(), 2u);
}

// The crossing is at station 2 of road a, as x = 50 less its start at 48. Half of side's 7 m and
// one metre more reach from 2 - 4.5 = -2.5 to 2 + 4.5 = 6.5, and the start is raised to 0, where
// the road begins.
TEST(GradeSeparations, OverSpanIsClampedToTheUpperRoad) {
  Map map;
  const RoadId a = add_road(map, "a", {48, 0, 10}, {148, 0, 10});
  add_road(map, "side", {50, -30, 0}, {50, 30, 0});
  put(map, bridge_over({{a, 0, 20}}));
  build_grade_separations(map);
  ASSERT_EQ(map.grade_separations.size(), 1u);
  const GradeSeparation& g = map.grade_separations[0];
  EXPECT_EQ(g.over, (RoadSpan{a, 0.0, 6.5}));
  // The lower road's span reaches the upper road's lanes and a metre either side: 30 ± 4.5.
  EXPECT_EQ(std::get<RoadSpan>(g.under), (RoadSpan{RoadId("road/side"), 25.5, 34.5}));
}

TEST(GradeSeparations, WhatSeparatesACrossing) {
  {
    // No structure at all: nothing, even where roads cross.
    Map map;
    add_main(map);
    add_road(map, "side", {50, -30, 0}, {50, 30, 0});
    build_grade_separations(map);
    EXPECT_TRUE(map.grade_separations.empty());
    // A structure elsewhere on the roads: still nothing.
    put(map, bridge_over({{RoadId("road/main"), 90, 110}}));
    build_grade_separations(map);
    EXPECT_TRUE(map.grade_separations.empty());
  }
  {
    // The lower road in a tunnel: the tunnel separates them.
    Map map;
    add_main(map);
    const RoadId side = add_road(map, "side", {50, -30, 0}, {50, 30, 0});
    const StructureId tunnel = put(map, tunnel_under({{side, 10, 50}}));
    build_grade_separations(map);
    ASSERT_EQ(separation_ids(map), (std::vector<std::string>{"separation/main/side/0"}));
    EXPECT_EQ(map.grade_separations[0].via, tunnel);
  }
  {
    // The upper road in a tunnel and the lower one on a bridge: nothing.
    Map map;
    const RoadId main = add_main(map);
    const RoadId side = add_road(map, "side", {50, -30, 0}, {50, 30, 0});
    // Main is 10 m up and side is on the ground, so each structure is of the wrong kind for its
    // place: a tunnel counts on the lower road, a bridge on the upper one.
    put(map, tunnel_under({{main, 20, 80}}));
    put(map, bridge_over({{side, 10, 50}}));
    build_grade_separations(map);
    EXPECT_TRUE(map.grade_separations.empty());
  }
}

// One cover of the four counts. The pond and the big one share the lake's ring, so only their kind
// keeps them out, while the canal lies 300 m beyond the road's end. The slash in lake/2 becomes an
// underscore in the separation's id, and the span over the lake is the bridge's whole 20 to 80,
// not just the 40 to 60 above the water.
TEST(GradeSeparations, BridgesOverWater) {
  Map map;
  const RoadId a = add_road(map, "a", {0, 0, 10}, {100, 0, 10});
  const StructureId bridge = put(map, bridge_over({{a, 20, 80}}));
  const std::vector<Point3> lake{{40, -50, 0}, {60, -50, 0}, {60, 50, 0}, {40, 50, 0}};
  add_cover(map, "landcover/lake/2", "water", lake);
  add_cover(map, "landcover/pond", "pond", lake);
  add_cover(map, "landcover/big", "River", lake);
  add_cover(map, "landcover/far", "canal", {{400, 0, 0}, {500, 0, 0}, {500, 10, 0}});
  build_grade_separations(map);
  ASSERT_EQ(separation_ids(map), (std::vector<std::string>{"separation/a/lake_2/0"}));
  const GradeSeparation& g = map.grade_separations[0];
  EXPECT_EQ(g.over, (RoadSpan{a, 20, 80}));
  EXPECT_EQ(std::get<LandCoverId>(g.under), LandCoverId("landcover/lake/2"));
  EXPECT_EQ(g.via, bridge);
}

TEST(GradeSeparations, NeedsAndLevels) {
  Map map;
  const RoadId a = add_main(map);
  const RoadId b = add_road(map, "b", {50, -30, 0}, {50, 30, 0});
  const RoadCrossing level{a, b, 50, 0, 30, 0};
  EXPECT_EQ(*crossing_levels(level).upper, a);  // equal heights: the first is upper
  EXPECT_EQ(*crossing_levels(RoadCrossing{a, b, 50, 0, 30, 1}).upper, b);
  EXPECT_FALSE(crossing_needs_separation(level, map));
  map.roads.get_mut(b)->form = RoadForm::SlipRoad;
  EXPECT_TRUE(crossing_needs_separation(level, map));
  map.roads.get_mut(b)->form = RoadForm::Unspecified;
  // The span ends 1e-10 short of station 50 and still covers the crossing, so span ends are
  // compared with a small slack. The form is set back first so that the span alone decides.
  map.roads.get_mut(a)->structure.spans.push_back({40, 50 - 1e-10, StructureId("structure/x")});
  EXPECT_TRUE(crossing_needs_separation(level, map));
  EXPECT_FALSE(crossing_needs_separation(RoadCrossing{RoadId("road/x"), RoadId("road/y"), 0, 0, 0, 0}, map));
}

TEST(InterchangeMembers, RoadsStructuresAndJunctions) {
  Map map;
  const RoadId main = add_main(map);
  const RoadId ramp = add_road(map, "ramp", {0, 50, 0}, {50, 50, 0});
  const RoadId other = add_road(map, "other", {0, 90, 0}, {50, 90, 0});
  const StructureId bridge = put(map, bridge_over({{ramp, 10, 40}}));
  put(map, bridge_over({{other, 10, 40}}));
  const JunctionId j("junction/j");
  (void)map.junctions.insert(j, Junction{j, {}, {}, {ramp, main}, {}});
  // Both interchanges list junction j, and the later one ends up as the junction's own. The id
  // junction/gone has no junction behind it and is passed over.
  const InterchangeId first("interchange/first"), second("interchange/second");
  (void)map.interchanges.insert(first, Interchange{first, {}, "diamond", {j, JunctionId("junction/gone")}, {main}, {}});
  (void)map.interchanges.insert(second, Interchange{second, {}, "trumpet", {j}, {}, {}});
  collect_interchange_members(map);
  const Interchange& got = *map.interchanges.get(first);
  // Main is listed on the interchange and is also a road of j, yet it appears once; ramp comes in
  // through j and brings its bridge. The bridge on other stays out because nothing in the
  // interchange leads to that road.
  EXPECT_EQ(got.roads, (std::vector<RoadId>{main, ramp}));
  EXPECT_EQ(got.structures, (std::vector<StructureId>{bridge}));
  EXPECT_EQ(map.junctions.get(j)->interchange, second);
  const Map once = map;
  collect_interchange_members(map);
  EXPECT_EQ(map, once);
}
