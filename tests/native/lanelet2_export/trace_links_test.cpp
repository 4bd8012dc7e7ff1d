// The trace links of a whole Lanelet2 build, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/lanelet2_export.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;

TEST(Lanelet2Trace, LinksOfLanesObjectsAndRules) {
  core::Map map = coarse_map();
  add_road(map, "main");
  // Lanes 0 and 1 share edge 1; lane 2's left boundary differs from lane 1's right one, so
  // it has its own; the shoulder's left boundary is lane 2's right one.
  const core::LaneId a = add_lane(map, "main", {.left_edge = 2, .left_y = 7, .right_y = 3.5});
  const core::LaneId b = add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0});
  add_lane(map, "main", {.left_edge = 0, .left_y = 0.5, .right_y = -3});
  const core::LaneId shoulder = add_lane(
      map, "main", {.left_edge = -1, .left_y = -3, .right_y = -4, .type = core::LaneType::Shoulder});
  add_road(map, "side");
  const core::LaneId c = add_lane(map, "side", {.left_edge = 1, .left_y = 20, .right_y = 16});
  const core::ObjectId walk = add_object(
      map, "walk", core::CrosswalkObject{},
      core::BandGeometry{line({40, 0, 0}, {40, 7, 0}), line({44, 0, 0}, {44, 7, 0})}, {a, b});
  const core::ObjectId lamp = add_object(
      map, "lamp",
      core::TrafficLightObject{{std::nullopt, {{{90, 8, 5}, core::LampColor::Red, std::nullopt}}}},
      core::LineGeometry{line({90, 7.5, 5}, {90, 8.5, 5})}, {a});
  const core::ObjectId s1 = add_object(map, "s1", core::StopLineObject{},
                                       core::LineGeometry{line({88, 3.5, 0}, {88, 7, 0})}, {a});
  const core::ObjectId s2 = add_object(map, "s2", core::StopLineObject{},
                                       core::LineGeometry{line({88, 0, 0}, {88, 3.5, 0})}, {b});
  map.rules.push_back(core::RightOfWayRule{{a}, {c}, std::nullopt});
  map.rules.push_back(core::TrafficLightRule{{lamp}, {s1, s2}, {a, b}});
  map.rules.push_back(core::SpeedLimitRule{core::SpeedLimit{10}, {a, b, shoulder, c}});

  auto built = build_lanelet2_map(map);
  ASSERT_TRUE(built.ok()) << built.error().message();
  EXPECT_EQ(built->trace.format, "lanelet2");
  EXPECT_TRUE(built->trace.files.empty());
  EXPECT_FALSE(built->trace.imported);
  // main: lane 2's own boundary (1001000), edges 2 to -2 (1001001 to 1001005); side: edges
  // 1, 0 (1001006, 1001007); lanelets with centre lines (1001008 to 1001015); walk (1001016,
  // 1001017, lanelet 1001018), lamp (1001019, bulbs 1001020), s1, s2 (1001021, 1001022);
  // elements 1001023 (right of way), 1001024 and 1001025 (the light's two groups).
  EXPECT_EQ(link_lines(built->trace), (std::vector<std::string>{
      "lane/main/0 lanelet:1001008 exact lanelet",
      "lane/main/0 linestring:1001009 exact centerline",
      "lane/main/0 linestring:1001001 exact left_boundary",
      "lane/main/0 linestring:1001002 merged right_boundary",
      "lane/main/1 lanelet:1001010 exact lanelet",
      "lane/main/1 linestring:1001011 exact centerline",
      "lane/main/1 linestring:1001002 merged left_boundary",
      "lane/main/1 linestring:1001003 exact right_boundary",
      "lane/main/2 lanelet:1001012 exact lanelet",
      "lane/main/2 linestring:1001013 exact centerline",
      "lane/main/2 linestring:1001000 exact left_boundary",
      "lane/main/2 linestring:1001004 exact right_boundary",
      "lane/side/0 lanelet:1001014 exact lanelet",
      "lane/side/0 linestring:1001015 exact centerline",
      "lane/side/0 linestring:1001006 exact left_boundary",
      "lane/side/0 linestring:1001007 exact right_boundary",
      "object/walk linestring:1001016 part",
      "object/walk linestring:1001017 part",
      "object/walk lanelet:1001018 exact crosswalk",
      "object/lamp linestring:1001019 exact",
      "object/lamp linestring:1001020 exact light_bulbs",
      "object/s1 linestring:1001021 exact",
      "object/s2 linestring:1001022 exact",
      "rule/0 regulatory_element:1001023 exact",
      "rule/1 regulatory_element:1001024 part",
      "rule/1 regulatory_element:1001025 part",
      "rule/2 lanelet:1001008 part speed_limit",
      "rule/2 lanelet:1001010 part speed_limit",
      "rule/2 lanelet:1001014 part speed_limit",
  }));
}

TEST(Lanelet2Trace, ALaneLeftOutIsMergedIntoTheLanesItJoins) {
  // a -> m -> b -> c: m runs 3 cm back between a and b and is left out, and b, a sliver of
  // half a micrometre, too; each is merged into the lanelets of the lanes joined at its ends
  // and beyond any lane left out there, in the order they are found: the lanes its own
  // connections name, in map order, then those beyond.
  core::Map map = coarse_map();
  for (const char* road : {"a", "m", "b", "c"}) add_road(map, road);
  const core::LaneId a = add_lane(map, "a", {.x1 = 100});
  const core::LaneId m = add_lane(map, "m", {.x0 = 100, .x1 = 99.97});
  const core::LaneId b = add_lane(map, "b", {.x0 = 99.97, .x1 = 99.9700005});
  const core::LaneId c = add_lane(map, "c", {.x0 = 99.9700005, .x1 = 200});
  join(map, a, m);
  join(map, m, b);
  join(map, b, c);
  auto built = build_lanelet2_map(map);
  ASSERT_TRUE(built.ok()) << built.error().message();
  // Boundaries: two for each road (1001000 to 1001007); then a's lanelet and centre line
  // (1001008, 1001009) and c's (1001010, 1001011).
  EXPECT_EQ(link_lines(built->trace), (std::vector<std::string>{
      "lane/a/0 lanelet:1001008 exact lanelet",
      "lane/a/0 linestring:1001009 exact centerline",
      "lane/a/0 linestring:1001000 exact left_boundary",
      "lane/a/0 linestring:1001001 exact right_boundary",
      "lane/m/0 lanelet:1001008 merged lanelet",
      "lane/m/0 lanelet:1001010 merged lanelet",
      "lane/b/0 lanelet:1001010 merged lanelet",
      "lane/b/0 lanelet:1001008 merged lanelet",
      "lane/c/0 lanelet:1001010 exact lanelet",
      "lane/c/0 linestring:1001011 exact centerline",
      "lane/c/0 linestring:1001006 exact left_boundary",
      "lane/c/0 linestring:1001007 exact right_boundary",
  }));
}

TEST(Lanelet2Trace, AnEmptyMapGivesAnEmptyDocument) {
  const core::Map map;
  auto text = lanelet2_osm(map);
  ASSERT_TRUE(text.ok());
  EXPECT_TRUE(text->trace.links.empty());
  EXPECT_EQ(text->xml, std::vector<std::string>{
                           "<?xml version=\"1.0\"?>\n"
                           "<osm version=\"0.6\" upload=\"false\" generator=\"lanelet2\">\n"
                           "</osm>\n"});
  EXPECT_EQ(lanelet2_osm_text(map).value(), text->xml.front());
}

}  // namespace
}  // namespace korvane::lanelet2_export
