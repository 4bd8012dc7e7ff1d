// Furniture on the road ways: which node carries each object, its tag, the crossing footway
// and barrier ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "osm/osm_fixtures.hpp"
#include "osm/road_furniture.hpp"

namespace korvane::osm {
namespace {

using namespace testing;
using core::Direction;

// road/r from (0, 0) to (100, 0): one way with a node every 2 m.
struct Street {
  core::Map map;
  core::LaneId lane;

  Street() {
    // Fifty steps over 100 m give 51 nodes, at x = 0, 2, 4 and so on. The tests compare the way's
    // length with 51 to see whether an object added a node or reused one.
    core::Road& road = add_road(map, "r", dotted({0, 0, 0}, {100, 0, 0}, 50));
    lane = add_lane(map, road, Direction::Forward);
  }

  void point(std::string_view name, core::ObjectKind kind, core::Point3 p) {
    // The lane is what ties the object to road/r. An object without a known lane is not written,
    // however close to the road it lies.
    add_object(map, name, std::move(kind), core::PointGeometry{p}, {lane});
  }

  // Exports the map as it stands at the call, so a test has to add its objects first.
  Built built() { return build(map); }
};

const std::vector<OsmId>& road_way(const Built& built) {
  // Takes the first of the road's ways, which is the whole street as long as no structure cuts it.
  return way_nodes(built, built->road_ways.at(core::RoadId::named("r")).at(0));
}

// The street runs along the x axis, so x alone tells its nodes apart, and the result keeps the
// order of the nodes in the way.
std::vector<double> xs(const Built& built, const std::vector<OsmId>& nodes) {
  std::vector<double> out;
  for (const OsmId node : nodes) out.push_back(built->position_of(node).x);
  return out;
}

// The result of node_near is dereferenced unchecked, so a node must exist at (x, 0). A test that
// expects no node there calls node_near itself.
OsmId node_at_x(const Built& built, double x) { return *node_near(built, {x, 0, 0}); }

TEST(RoadFurniture, AStopLineNearASignalReusesItsNode) {
  Street x;
  // The foot of (41, 3) on the road is (41, 0), 1 m from the nodes at 40 and 42. That is too far
  // to reuse either, so a node is inserted.
  x.point("light", core::TrafficLightObject{}, {41, 3, 0});
  // Its foot at 41.3 is 0.3 m from the light's new node, and a stop line may share a signal's
  // node.
  x.point("stop", core::StopLineObject{}, {41.3, -2, 0});
  const Built built = x.built();
  const OsmId light = node_at_x(built, 41);
  const auto& way = road_way(built);
  // The light's node went in between the nodes at 40 and 42; nothing at 41.3.
  const auto at = std::find(way.begin(), way.end(), light);
  ASSERT_NE(at, way.end());
  EXPECT_EQ(xs(built, std::vector<OsmId>(at - 1, at + 2)), (std::vector<double>{40, 41, 42}));
  EXPECT_FALSE(node_near(built, {41.3, 0, 0}));
  EXPECT_EQ(node_tags(built, light), (OsmTags{{"highway", "traffic_signals"}}));
  const auto links = link_lines(built->trace);
  const std::string ref = "node:" + std::to_string(light);
  EXPECT_EQ(links[links.size() - 2], "object/light " + ref + " merged traffic_signals");
  // The shared node's `highway` tag has room for one value and the signal takes it. The stop line
  // survives in the trace alone, as a link that still says "stop".
  EXPECT_EQ(links.back(), "object/stop " + ref + " merged stop");
}

TEST(RoadFurniture, ALightOutranksAStopLineAndASignAddsItsCode) {
  Street x;
  x.point("stop", core::StopLineObject{}, {50, 1, 0});
  x.point("light", core::TrafficLightObject{}, {50, -1, 0});
  // The foot at 50.2 is 0.2 m from the node at 50. The code goes under its own key,
  // `traffic_sign`, so it does not compete with the signal for `highway`.
  x.point("sign", core::TrafficSignObject{"DE:206"}, {50.2, 4, 0});
  x.point("give", core::TrafficSignObject{"yield"}, {30, 4, 0});
  const Built built = x.built();
  EXPECT_EQ(node_tags(built, node_at_x(built, 50)),
            (OsmTags{{"highway", "traffic_signals"}, {"traffic_sign", "DE:206"}}));
  EXPECT_EQ(node_tags(built, node_at_x(built, 30)), (OsmTags{{"traffic_sign", "yield"}}));
  EXPECT_EQ(link_lines(built->trace).back(),
            "object/give node:" + std::to_string(node_at_x(built, 30)) + " merged traffic_sign");
}

TEST(RoadFurniture, CrossingsAndOtherObjectsKeepApart) {
  Street x;
  x.point("stop", core::StopLineObject{}, {61, 1, 0});
  x.point("walk", core::CrosswalkObject{}, {61.2, 1, 0});
  // This foot is 0.1 m from the crossing and 0.3 m from the first stop line, but gets a node of
  // its own: being close is not enough, the kinds must also be able to share a node.
  x.point("stop2", core::StopLineObject{}, {61.3, 1, 0});
  const Built built = x.built();
  EXPECT_EQ(xs(built, road_way(built)).size(), 51u + 3u);
  EXPECT_EQ(node_tags(built, node_at_x(built, 61)).at("highway"), "stop");
  EXPECT_EQ(node_tags(built, node_at_x(built, 61.2)).at("highway"), "crossing");
  EXPECT_EQ(node_tags(built, node_at_x(built, 61.3)).at("highway"), "stop");
  const auto way = xs(built, road_way(built));
  const auto at = std::find(way.begin(), way.end(), 60.0);
  // The three new nodes lie between 60 and 62 in order of their distance along the road; any other
  // order would make the way double back.
  EXPECT_EQ(std::vector<double>(at, at + 5), (std::vector<double>{60, 61, 61.2, 61.3, 62}));
}

TEST(RoadFurniture, AFootPointOnAnIncompatibleNodeUsesThatNodeWithoutRepeatingIt) {
  Street x;
  // Both objects have their foot exactly on the existing node at 70. The two kinds do not share a
  // node by nearness, but a second node at the same position would be a duplicate, so both use
  // this one.
  x.point("walk", core::CrosswalkObject{}, {70, 2, 0});
  x.point("stop", core::StopLineObject{}, {70, 3, 0});
  const Built built = x.built();
  const auto& way = road_way(built);
  // No two neighbouring ids are equal, so using the node twice did not put it into the way twice.
  EXPECT_EQ(std::adjacent_find(way.begin(), way.end()), way.end());
  EXPECT_EQ(way.size(), 51u);
  const OsmId node = node_at_x(built, 70);
  EXPECT_EQ(node_tags(built, node).at("highway"), "stop");  // stop outranks crossing
  EXPECT_EQ(link_lines(built->trace).back(),
            "object/stop node:" + std::to_string(node) + " merged stop");
}

TEST(RoadFurniture, TheFootPointDecidesAndTheRoadEndCatchesWhatLiesBeyond) {
  Street x;
  // The object is about 5 m from the node at 80, but its foot is just 0.2 m away, and it is the
  // foot that is measured.
  x.point("beside", core::StopLineObject{}, {80.2, 5, 0});
  // Past the end of the road the foot is held at (100, 0), so the last node takes the stop line
  // although it lies 3 m further on.
  x.point("beyond", core::StopLineObject{}, {103, 1, 0});
  const Built built = x.built();
  EXPECT_EQ(node_tags(built, node_at_x(built, 80)).at("highway"), "stop");
  EXPECT_EQ(node_tags(built, node_at_x(built, 100)).at("highway"), "stop");
  EXPECT_EQ(road_way(built).size(), 51u);
}

TEST(RoadFurniture, ObjectsOnRoadsWithoutWaysAreNotWritten) {
  Street x;
  core::Road& inside = add_road(x.map, "inside", dotted({0, 10, 0}, {10, 10, 0}, 5));
  // Belonging to a junction leaves this road without a way of its own, so its stop line has no
  // node to go on.
  inside.junction = core::JunctionId::named("j");
  const core::LaneId lane = add_lane(x.map, inside, Direction::Forward);
  add_object(x.map, "on_connector", core::StopLineObject{}, core::PointGeometry{{5, 10, 0}},
             {lane});
  // This object and the next lie right on road/r, at x = 5. Had their position been used to find
  // the road, a node would have appeared between 4 and 6.
  add_object(x.map, "no_lane", core::StopLineObject{}, core::PointGeometry{{5, 0, 0}}, {});
  add_object(x.map, "unknown_lane", core::StopLineObject{}, core::PointGeometry{{5, 0, 0}},
             {core::LaneId("lane/gone/0")});
  const Built built = x.built();
  EXPECT_EQ(link_lines(built->trace).size(), 1u);  // road/r alone
  EXPECT_TRUE(node_tags(built, node_at_x(built, 6)).empty());
}

// Sides across the road from y0, sampled every `step` metres.
core::BandGeometry band(double x0, double x1, double y0, double y1, int left_steps,
                        double y1_right, int right_steps) {
  // The sides stand at x0 and x1 and both start at y0, but may end at different y and have
  // different step counts, which lets a test build sides that do not match point for point.
  return core::BandGeometry{dotted({x0, y0, 0}, {x0, y1, 0}, left_steps),
                            dotted({x1, y0, 0}, {x1, y1_right, 0}, right_steps)};
}

TEST(RoadFurniture, ABandCrosswalkGetsAFootwayThroughItsNode) {
  Street x;
  // Sides 7 m long in four steps: midpoints at y 4, 2.25, 0.5, -1.25, -3.
  add_object(x.map, "walk", core::CrosswalkObject{}, band(19, 21, 4, -3, 4, -3, 4), {x.lane});
  // Sides that sample to different counts.
  add_object(x.map, "uneven", core::CrosswalkObject{}, band(29, 31, 4, -4, 4, -6, 5), {x.lane});
  const Built built = x.built();
  const OsmId crossing = node_at_x(built, 20);
  EXPECT_EQ(node_tags(built, crossing), (OsmTags{{"highway", "crossing"}}));
  EXPECT_EQ(node_tags(built, node_at_x(built, 30)), (OsmTags{{"highway", "crossing"}}));
  const auto links = link_lines(built->trace);
  // The road has one link, "walk" has two (its node and its footway) and "uneven" has one.
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[1], "object/walk node:" + std::to_string(crossing) + " merged crossing");
  // The way's id is known only from the trace, so it is cut out of the link text; stoll stops at
  // the space after the digits.
  const OsmId footway = std::stoll(links[2].substr(std::string("object/walk way:").size()));
  EXPECT_EQ(links[2], "object/walk way:" + std::to_string(footway) + " exact crossing");
  EXPECT_EQ(way_tags(built, footway), (OsmTags{{"footway", "crossing"}, {"highway", "footway"}}));
  std::vector<double> ys;
  for (const OsmId node : way_nodes(built, footway)) ys.push_back(built->position_of(node).y);
  // The five midpoints are joined by a sixth point at y = 0, where the road lies, placed in order
  // between 0.5 and -1.25. That point is where the footway meets the road.
  EXPECT_EQ(ys, (std::vector<double>{4, 2.25, 0.5, 0, -1.25, -3}));
  // Its sides have 5 and 6 points and cannot be paired one to one, so it keeps its node on the
  // road and gets no footway.
  EXPECT_EQ(links[3], "object/uneven node:" + std::to_string(node_at_x(built, 30)) +
                          " merged crossing");
}

TEST(RoadFurniture, BandBarriersAreWaysOfTheirOwn) {
  Street x;
  add_structure(x.map, "br", core::Bridge{});
  // Puts the street on the bridge between 30 and 60; the parapet names the same structure.
  put_on(x.map, core::RoadId::named("r"), core::StructureId::named("br"), 30, 60);
  add_object(x.map, "parapet",
             core::BarrierObject{"parapet", 1.1, core::StructureId::named("br")},
             core::BandGeometry{dotted({30, 6, 0}, {40, 6, 0}, 5), dotted({30, 6.2, 0}, {36, 6.2, 0}, 3)},
             {x.lane});
  // A barrier given as a point has no sides to make a way from, and the loop at the end checks
  // that the trace does not mention it.
  add_object(x.map, "post", core::BarrierObject{"bollard", 1, std::nullopt},
             core::PointGeometry{{1, 1, 0}}, {x.lane});
  const Built built = x.built();
  const auto links = link_lines(built->trace);
  const std::string& last = links.back();  // the deck has no outline to write
  // 19 is the length of "object/parapet way:", so the id starts right after it.
  ASSERT_EQ(last.substr(0, 19), "object/parapet way:");
  const OsmId way = std::stoll(last.substr(19));
  EXPECT_EQ(last, "object/parapet way:" + std::to_string(way) + " exact");
  // The `bridge` and `layer` tags come from the structure the barrier names, while `barrier` and
  // `height` come from the object itself.
  EXPECT_EQ(way_tags(built, way),
            (OsmTags{{"barrier", "wall"}, {"bridge", "yes"}, {"height", "1.10"}, {"layer", "1"}}));
  // Up to the shorter side: four of its points.
  std::vector<double> mid;
  for (const OsmId node : way_nodes(built, way)) mid.push_back(built->position_of(node).x);
  // The left side has points at 30, 32, 34, 36, 38 and 40, the right one at 30, 32, 34 and 36.
  // Pairing stops after the fourth, so the way ends at 36.
  EXPECT_EQ(mid, (std::vector<double>{30, 32, 34, 36}));
  for (const std::string& line : links) EXPECT_EQ(line.find("object/post"), std::string::npos);
}

}  // namespace
}  // namespace korvane::osm
