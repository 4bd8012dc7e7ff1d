/*
 * Tests the barriers that stand along a bridge's edges: which sides get one, their ids, the lanes
 * they belong to and the two lines that bound each. Some tests build a whole bridge and read the
 * map's objects, while others call the parapet and edge functions directly with a list of spans,
 * which lets them choose curb and sections without a bridge on the map.
 */
#include <gtest/gtest.h>

#include "core/structure/build_structure.hpp"
#include "core/structure/parapets.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

std::vector<std::string> object_ids(const Map& map) {
  std::vector<std::string> out;
  for (const MapObject& o : map.objects) out.push_back(o.id.str());
  return out;
}

}  // namespace

TEST(Parapets, OneRoadGetsBothSides) {
  Map map;
  const RoadId main = add_main(map);
  ASSERT_TRUE(build_structure(map, bridge_over({{main, 10, 30}}, bridge_params(1, 40, 0.6), "main"), false).ok());
  ASSERT_EQ(object_ids(map), (std::vector<std::string>{"object/parapet/main/main/left",
                                                       "object/parapet/main/main/right"}));
  const MapObject& left = map.objects[0];
  const auto& barrier = std::get<BarrierObject>(left.kind);
  EXPECT_EQ(barrier.kind, "parapet");
  EXPECT_EQ(barrier.height, 1.1);
  EXPECT_EQ(barrier.structure, StructureId("structure/main"));
  EXPECT_EQ(left.lanes, (std::vector<LaneId>{LaneId("lane/main/0")}));
  // The band lies between the lane edge at 3.5 and the outside of the curb at 3.5 + 0.6 = 4.1. Its
  // left line is the one further left along the road, so it is the outer line on the left side and
  // the inner one on the right. A span of 20 m in steps of 2 m gives 11 points.
  const auto& band = std::get<BandGeometry>(left.geometry);
  const auto& outer = std::get<Polyline3>(band.left.shape).points;
  const auto& inner = std::get<Polyline3>(band.right.shape).points;
  ASSERT_EQ(outer.size(), 11u);
  EXPECT_EQ(outer.front(), (Point3{10, 4.1, 10}));
  EXPECT_EQ(inner.back(), (Point3{30, 3.5, 10}));
  const auto& right_band = std::get<BandGeometry>(map.objects[1].geometry);
  EXPECT_EQ(std::get<Polyline3>(right_band.left.shape).points.front(), (Point3{10, -3.5, 10}));
  EXPECT_EQ(std::get<Polyline3>(right_band.right.shape).points.front(), (Point3{10, -4.1, 10}));
  EXPECT_EQ(map.objects[1].lanes, (std::vector<LaneId>{LaneId("lane/main/1")}));
}

// A road that appears twice in the span list gets a counter after its name, 0 and 1, which keeps
// the ids distinct; side appears once and gets none.
TEST(Parapets, SpansOnOneRoadGetRepeatSuffixes) {
  Map map;
  const RoadId main = add_main(map);
  const RoadId side = add_road(map, "side", {0, -40, 10}, {120, -40, 10});
  ASSERT_TRUE(build_structure(map, bridge_over({{main, 10, 30}, {main, 40, 60}, {side, 0, 20}}), false).ok());
  EXPECT_EQ(object_ids(map), (std::vector<std::string>{
                                 "object/parapet/main/bridge/0/main/0/left",
                                 "object/parapet/main/bridge/0/main/0/right",
                                 "object/parapet/main/bridge/0/main/1/left",
                                 "object/parapet/main/bridge/0/main/1/right",
                                 "object/parapet/main/bridge/0/side/left",
                                 "object/parapet/main/bridge/0/side/right",
                             }));
}

TEST(Parapets, CarriagewaysShareTheStripBetweenThem) {
  struct Case {
    double gap;
    std::vector<std::string> ids;
  };
  // Carriageways 7 m wide; the second runs the other way, so its left edge faces north too.
  const Case cases[] = {
      {3, {"object/parapet/dual/north/left", "object/parapet/dual/south/left"}},
      {20,
       {"object/parapet/dual/north/left", "object/parapet/dual/north/right",
        "object/parapet/dual/south/left", "object/parapet/dual/south/right"}},
  };
  for (const Case& c : cases) {
    Map map;
    // Half of each road plus the gap puts the facing edges exactly the gap apart: for 3, north
    // ends at y = -3.5 and south begins at -6.5. South runs towards lower x, so the two right
    // sides face each other, and those are the parapets left out when the gap is small. Its
    // stations 40 to 80 cover x from 60 down to 20, the same stretch as north's.
    const double y = 3.5 + c.gap + 3.5;
    const RoadId north = add_road(map, "north", {0, 0, 10}, {100, 0, 10});
    const RoadId south = add_road(map, "south", {100, -y, 10}, {0, -y, 10});
    ASSERT_TRUE(build_structure(map, bridge_over({{north, 20, 60}, {south, 40, 80}}, bridge_params(), "dual"), false).ok());
    EXPECT_EQ(object_ids(map), c.ids) << c.gap;
  }
}

// Lane numbers run on through the sections: 0 to 2 from station 0 and 3 to 5 from station 20. The
// outer left lane is the second left one, so the span from 10 to 30 lists 1 and 4 on the left, 2
// and 5 on the right. Without a curb the band's two lines coincide.
TEST(Parapets, LanesOfEverySectionCrossedAndZeroCurb) {
  Map map;
  const RoadId main = add_road(map, "main", {0, 0, 0}, {100, 0, 0}, {{Side::Left}, {Side::Left, 3}, {Side::Right}},
                               {0.0, 20.0});
  auto objects = parapets(map, StructureId("structure/b"), 0.0, std::vector<RoadSpan>{{main, 10, 30}});
  ASSERT_TRUE(objects.ok());
  ASSERT_EQ(objects->size(), 2u);
  EXPECT_EQ((*objects)[0].lanes, (std::vector<LaneId>{LaneId("lane/main/1"), LaneId("lane/main/4")}));
  EXPECT_EQ((*objects)[1].lanes, (std::vector<LaneId>{LaneId("lane/main/2"), LaneId("lane/main/5")}));
  const auto& band = std::get<BandGeometry>((*objects)[0].geometry);
  EXPECT_EQ(band.left, band.right);
  // A span ending where a section starts does not cross it.
  auto shorter = parapets(map, StructureId("structure/b"), 0.0, std::vector<RoadSpan>{{main, 10, 20}});
  ASSERT_TRUE(shorter.ok());
  EXPECT_EQ((*shorter)[0].lanes, (std::vector<LaneId>{LaneId("lane/main/1")}));
}

TEST(OuterLaneEdge, FallsBackToTheOtherSide) {
  Map map;
  const RoadId one_way = add_road(map, "oneway", {0, 0, 0}, {50, 0, 0}, {{Side::Right}, {Side::Right}});
  EXPECT_EQ(outer_lane_edge(map, one_way, Side::Right, 0), LaneId("lane/oneway/1"));
  // With no lane on the left, the road's left edge is the inner side of the first right lane,
  // hence lane 0. A section that does not exist gives no lane.
  EXPECT_EQ(outer_lane_edge(map, one_way, Side::Left, 0), LaneId("lane/oneway/0"));
  EXPECT_EQ(outer_lane_edge(map, one_way, Side::Left, 3), std::nullopt);
}

TEST(Parapets, EdgeLineOfASpanPastTheListIsRefused) {
  Map map;
  const RoadId main = add_main(map);
  const std::vector<RoadSpan> spans{{main, 10, 30}};
  EXPECT_TRUE(structure_edge_line(map, spans, 0).ok());
  const auto past = structure_edge_line(map, spans, 1);
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().message(), "there is no span 1 among 1");
}
