// Signals and the projection of points onto a road.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "opendrive/odr_fixtures.hpp"
#include "opendrive/placement.hpp"
#include "opendrive/signal_writer.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::Side;

// Checks the projection of points onto a road, the small text and angle helpers for signals, and
// the signal records that lights and signs turn into. Projection gives the station s, the lateral
// offset t and the height h above the road, and the signal tests expect the same three values as
// s, t and zOffset. Those tests attach objects to lanes of TwoRoads, export the map and read the
// records back; the last one adds a placement that takes over from the object's own geometry.
TEST(ProjectOntoRoad, ClampsToTheRoadAndGivesTheOffsets) {
  core::Map map;
  const core::Road& road = add_road(map, "r", line({0, 0, 1}, {100, 0, 1}));
  // The road lies at height 1, so a point at 1.5 gives h 0.5. Beyond an end s is clamped, and t
  // stays purely lateral: (120, -2) gives s 100 and t -2, without the 20 m overshoot.
  const struct {
    core::Point3 p;
    RoadPosition expected;
  } cases[] = {
      {{40, 3, 1.5}, {40, 3, 0.5}},
      {{120, -2, 1}, {100, -2, 0}},
      {{-20, 0, 1}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto at = project_onto_road(map, road, c.p);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->s, c.expected.s, 1e-9);
    EXPECT_NEAR(at->t, c.expected.t, 1e-9);
    EXPECT_NEAR(at->h, c.expected.h, 1e-9);
  }
}

TEST(ProjectOntoRoad, OnATieTheEarlierSamplePairDecides) {
  // A hairpin: the point lies as near the outward leg as the return leg.
  core::Map map;
  auto hairpin = core::Curve::composite(
      {line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {10, 2, 0}), line({10, 2, 0}, {0, 2, 0})});
  ASSERT_TRUE(hairpin.ok());
  const core::Road& road = add_road(map, "r", *hairpin);
  const auto at = project_onto_road(map, road, {5, 1, 0});
  ASSERT_TRUE(at.has_value());
  // The return leg would give s 10 + 2 + 5 = 17, and also t 1, because its left side faces -y. So
  // s alone shows which leg was chosen.
  EXPECT_NEAR(at->s, 5, 1e-9);
  EXPECT_NEAR(at->t, 1, 1e-9);
}

TEST(SignalValues, BulbUserDataAndHeadingOffset) {
  // The arrow entry is left out when a bulb has none, and coordinates carry six decimals.
  EXPECT_EQ(bulb_user_data({{1, 2, 3.5}, core::LampColor::Red, std::nullopt}),
            "color=red;x=1.000000;y=2.000000;z=3.500000");
  EXPECT_EQ(bulb_user_data({{-0.25, 0, 10}, core::LampColor::Green, core::Arrow::UpLeft}),
            "color=green;arrow=up_left;x=-0.250000;y=0.000000;z=10.000000");
  // The difference from the road heading is wrapped by full turns: 3 pi/2 becomes -pi/2. A
  // difference of exactly pi stays +pi.
  EXPECT_NEAR(heading_offset(0.3 + 3 * std::numbers::pi / 2, 0.3), -std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(heading_offset(-0.5, 0.5), -1, 1e-12);
  EXPECT_NEAR(heading_offset(std::numbers::pi, 0), std::numbers::pi, 1e-12);
}

// Road a, along y = 0, has a lane on each side; road b, along y = 50, has one on the right. Lane
// ids are kept because objects are attached to roads through their lanes.
struct TwoRoads {
  core::Map map;
  core::LaneId a_right, a_left, b_right;

  TwoRoads() {
    core::Road& a = add_road(map, "a", line({0, 0, 0}, {100, 0, 0}));
    a_right = add_lane(map, a, Side::Right, 1).id;
    a_left = add_lane(map, a, Side::Left, 1, core::Direction::Backward).id;
    core::Road& b = add_road(map, "b", line({0, 50, 0}, {100, 50, 0}));
    b_right = add_lane(map, b, Side::Right, 1).id;
  }
};

TEST(SignalRecord, LightsAndSignsOnTheRoadOfTheirFirstLane) {
  TwoRoads x;
  core::TrafficLightObject light;
  light.head.height = 1.2;
  light.head.bulbs = {{{1, 2, 3.5}, core::LampColor::Red, std::nullopt}};
  add_object(x.map, "stop", core::StopLineObject{}, core::PointGeometry{{20, 0, 0}}, {x.a_right});
  // The left lane of a comes first, so the light is written once, on road a, with orientation "-".
  // Its position still comes from the geometry, which puts it on the right at t -5.
  add_object(x.map, "light", light, core::PointGeometry{{30, -5, 4}},
             {x.a_left, x.b_right, x.a_right});
  add_object(x.map, "sign", core::TrafficSignObject{"274"},
             core::LineGeometry{line({60, 50, 2}, {60, 51, 2})}, {x.b_right});
  const OpenDriveDocument document = export_document(x.map);

  const OdrElement& on_a = *at(*nth(document.root, "road", 0), {"signals", "signal"});
  EXPECT_EQ(all(*nth(*nth(document.root, "road", 0), "signals"), "signal").size(), 1u);
  // The number is 1 although this is the road's only signal: the stop line added before it already
  // counts as 0.
  EXPECT_EQ(text(on_a, "id"), "1");
  EXPECT_EQ(text(on_a, "name"), "object/light");
  EXPECT_EQ(text(on_a, "type"), "1000001");
  EXPECT_EQ(text(on_a, "subtype"), "-1");
  EXPECT_EQ(text(on_a, "dynamic"), "yes");
  EXPECT_EQ(text(on_a, "orientation"), "-");
  EXPECT_NEAR(real(on_a, "s"), 30, 1e-9);
  EXPECT_NEAR(real(on_a, "t"), -5, 1e-9);
  EXPECT_NEAR(real(on_a, "zOffset"), 4, 1e-9);
  EXPECT_DOUBLE_EQ(real(on_a, "height"), 1.2);
  EXPECT_EQ(on_a.find("width"), nullptr);
  const OdrElement& validity = *nth(on_a, "validity");
  EXPECT_EQ(integer(validity, "fromLane"), -1);
  EXPECT_EQ(integer(validity, "toLane"), 1);
  // Bulb coordinates are written as set on the head, not shifted by the light's position.
  EXPECT_EQ(text(*nth(on_a, "userData"), "value"), "color=red;x=1.000000;y=2.000000;z=3.500000");

  const OdrElement& on_b = *at(*nth(document.root, "road", 1), {"signals", "signal"});
  EXPECT_EQ(text(on_b, "type"), "274");
  EXPECT_EQ(text(on_b, "dynamic"), "no");
  // The width is the length of the sign's line, from y 50 to 51. The light, a point, has no width
  // attribute at all.
  EXPECT_DOUBLE_EQ(real(on_b, "width"), 1);
  EXPECT_EQ(nth(on_b, "userData"), nullptr);
  EXPECT_EQ(link_lines(document.trace)[4], "object/light signal:1 exact");
}

TEST(SignalRecord, APlacementOverridesPositionHeadingAndCatalogue) {
  TwoRoads x;
  add_object(x.map, "sign", core::TrafficSignObject{"274"},
             core::LineGeometry{line({60, 0, 0}, {60, 1, 0})}, {x.a_right});
  OpenDriveOptions options;
  // The two points have different roles: s 70 comes from the first, while t -6 and zOffset 2.5
  // come from the second, whose x of 65 does not show in s.
  options.signal_placements[core::ObjectId("object/sign")] = SignalPlacement{
      core::Point3{70, 0, 0}, 3 * std::numbers::pi / 2,
      SignalCatalogue{"274", "53", std::string("DE"), 50.0}, core::Point3{65, -6, 2.5}};
  const OpenDriveDocument document = export_document(x.map, options);
  const OdrElement& sign = *at(*nth(document.root, "road", 0), {"signals", "signal"});
  EXPECT_NEAR(real(sign, "s"), 70, 1e-9);
  EXPECT_NEAR(real(sign, "t"), -6, 1e-9);
  EXPECT_NEAR(real(sign, "zOffset"), 2.5, 1e-9);
  EXPECT_NEAR(real(sign, "hOffset"), -std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(text(sign, "subtype"), "53");
  EXPECT_EQ(text(sign, "country"), "DE");
  EXPECT_DOUBLE_EQ(real(sign, "value"), 50);
  EXPECT_EQ(text(sign, "unit"), "km/h");
  // The placement also drops the width that the 1 m line would otherwise give.
  EXPECT_EQ(sign.find("width"), nullptr);
  std::vector<std::string> children;
  for (const OdrElement& c : sign.children) children.push_back(c.name);
  EXPECT_EQ(children, (std::vector<std::string>{"validity", "positionInertial"}));
  // The inertial heading keeps the given 3 pi/2, while hOffset above holds the same angle wrapped
  // to -pi/2.
  EXPECT_DOUBLE_EQ(real(*nth(sign, "positionInertial"), "hdg"), 3 * std::numbers::pi / 2);
}

}  // namespace
}  // namespace korvane::opendrive
