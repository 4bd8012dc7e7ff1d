// The trace links of a whole Lanelet2 build, in order.
#include <gtest/gtest.h>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/lanelet2_export.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;

TEST(Lanelet2Trace, LinksOfLanesObjectsAndRules) {
  core::Map map = coarse_map();
  add_road(map, "main");
  // Two lanes sharing edge 1; lane 1's right boundary differs from the shoulder's left one.
  const core::LaneId a = add_lane(map, "main", {.left_edge = 2, .left_y = 7, .right_y = 3.5});
  const core::LaneId b = add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0});
  const core::LaneId shoulder = add_lane(
      map, "main", {.left_edge = 0, .left_y = 0.5, .right_y = -1, .type = core::LaneType::Shoulder});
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
  // main: own boundary of the shoulder (1001000), edges 2, 1, 0, -1 (1001001 to 1001004);
  // side: edges 1, 0 (1001005, 1001006); lanelets with centre lines (1001007 to 1001012);
  // walk (1001013, 1001014, lanelet 1001015), lamp (1001016, bulbs 1001017), s1, s2
  // (1001018, 1001019); elements 1001020 (right of way), 1001021 and 1001022 (the light).
  EXPECT_EQ(link_lines(built->trace), (std::vector<std::string>{
      "lane/main/0 lanelet:1001007 exact lanelet",
      "lane/main/0 linestring:1001008 exact centerline",
      "lane/main/0 linestring:1001001 exact left_boundary",
      "lane/main/0 linestring:1001002 merged right_boundary",
      "lane/main/1 lanelet:1001009 exact lanelet",
      "lane/main/1 linestring:1001010 exact centerline",
      "lane/main/1 linestring:1001002 merged left_boundary",
      "lane/main/1 linestring:1001003 exact right_boundary",
      "lane/side/0 lanelet:1001011 exact lanelet",
      "lane/side/0 linestring:1001012 exact centerline",
      "lane/side/0 linestring:1001005 exact left_boundary",
      "lane/side/0 linestring:1001006 exact right_boundary",
      "object/walk linestring:1001013 part",
      "object/walk linestring:1001014 part",
      "object/walk lanelet:1001015 exact crosswalk",
      "object/lamp linestring:1001016 exact",
      "object/lamp linestring:1001017 exact light_bulbs",
      "object/s1 linestring:1001018 exact",
      "object/s2 linestring:1001019 exact",
      "rule/0 regulatory_element:1001020 exact",
      "rule/1 regulatory_element:1001021 part",
      "rule/1 regulatory_element:1001022 part",
      "rule/2 lanelet:1001007 part speed_limit",
      "rule/2 lanelet:1001009 part speed_limit",
      "rule/2 lanelet:1001011 part speed_limit",
  }));
}

TEST(Lanelet2Trace, AnEmptyMapGivesAnEmptyDocument) {
  const core::Map map;
  auto text = lanelet2_osm(map);
  ASSERT_TRUE(text.ok());
  EXPECT_TRUE(text->trace.links.empty());
  EXPECT_EQ(text->xml,
            "<?xml version=\"1.0\"?>\n"
            "<osm version=\"0.6\" upload=\"false\" generator=\"lanelet2\">\n</osm>\n");
  EXPECT_EQ(lanelet2_osm_text(map).value(), text->xml);
}

}  // namespace
}  // namespace korvane::lanelet2_export
