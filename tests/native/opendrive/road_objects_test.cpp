// Stop lines, crosswalks and barriers as road objects.
#include <gtest/gtest.h>

#include <numbers>

#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::Side;

// Exports small maps with stop lines, crosswalks and barriers and checks the road object records
// that come out. Each test fills the map of a fresh Street, whose road runs 100 m along the x
// axis, so x reads directly as station s and y as lateral offset t. It then calls objects(), which
// exports the map as it stands, keeps the result in the document member and returns pointers into
// it. Another call replaces that document, so pointers and references from an earlier call must
// not be used after it.
struct Street {
  core::Map map;
  core::LaneId right, left;

  Street() {
    core::Road& road = add_road(map, "r", line({0, 0, 0}, {100, 0, 0}));
    right = add_lane(map, road, Side::Right, 1).id;
    left = add_lane(map, road, Side::Left, 1, core::Direction::Backward).id;
  }

  std::vector<const OdrElement*> objects() {
    document = export_document(map);
    const OdrElement* group = nth(*nth(document.root, "road"), "objects");
    return group == nullptr ? std::vector<const OdrElement*>{} : all(*group, "object");
  }

  OpenDriveDocument document;
};

core::BandGeometry band(core::Point3 l0, core::Point3 l1, core::Point3 r0, core::Point3 r1) {
  return core::BandGeometry{line(l0, l1), line(r0, r1)};
}

TEST(RoadObjects, StopLinesAcrossThePointAndBackward) {
  Street x;
  add_object(x.map, "across", core::StopLineObject{},
             core::LineGeometry{line({40, 3.5, 0}, {40, -3.5, 0})}, {x.right});
  // A point has no extent across the road, so its width is expected to be 0. Its one lane runs
  // backward, which turns the orientation to "-".
  add_object(x.map, "point", core::StopLineObject{}, core::PointGeometry{{50, 1, 0}}, {x.left});
  const auto objects = x.objects();
  ASSERT_EQ(objects.size(), 2u);
  const OdrElement& across = *objects[0];
  EXPECT_EQ(text(across, "type"), "roadMark");
  EXPECT_EQ(text(across, "subtype"), "stopLine");
  EXPECT_DOUBLE_EQ(real(across, "length"), 0.4);
  EXPECT_DOUBLE_EQ(real(across, "width"), 7);
  EXPECT_NEAR(real(across, "s"), 40, 1e-9);
  EXPECT_EQ(text(across, "orientation"), "+");
  // Lanes on the right are written with negative numbers: right lane 1 becomes -1.
  EXPECT_EQ(integer(*nth(across, "validity"), "fromLane"), -1);
  EXPECT_DOUBLE_EQ(real(*objects[1], "width"), 0);
  EXPECT_EQ(text(*objects[1], "orientation"), "-");
  EXPECT_EQ(link_lines(x.document.trace).back(), "object/point object:1 exact");
}

TEST(RoadObjects, ACrosswalkIsOneOutlineOfFiveCorners) {
  Street x;
  add_object(x.map, "walk", core::CrosswalkObject{},
             band({19, 3.5, 0}, {19, -3.5, 0}, {23, 3.5, 0}, {23, -3.5, 0}), {x.right, x.left});
  const auto objects = x.objects();
  ASSERT_EQ(objects.size(), 1u);
  const OdrElement& walk = *objects[0];
  EXPECT_DOUBLE_EQ(real(walk, "hdg"), std::numbers::pi / 2);
  EXPECT_NEAR(real(walk, "length"), 7, 1e-9);
  EXPECT_NEAR(real(walk, "width"), 4, 1e-9);
  EXPECT_NEAR(real(walk, "s"), 21, 1e-9);
  std::vector<std::string> children;
  for (const OdrElement& c : walk.children) children.push_back(c.name);
  EXPECT_EQ(children, (std::vector<std::string>{"outline", "validity"}));
  const auto corners = all(*nth(walk, "outline"), "cornerLocal");
  ASSERT_EQ(corners.size(), 5u);
  // The outline is closed by repeating the first corner, so the band's four corners give five
  // records.
  EXPECT_EQ(*corners.front(), *corners.back());
  // With heading pi/2, u runs along +y and v along -x from the centre at x 21, although the band's
  // edges are drawn towards -y. Corner 0 is therefore (21 - 2, 3.5) = (19, 3.5), and corner 2 is
  // (21 + 2, -3.5) = (23, -3.5).
  EXPECT_NEAR(real(*corners[0], "u"), 3.5, 1e-9);
  EXPECT_NEAR(real(*corners[0], "v"), 2, 1e-9);
  EXPECT_NEAR(real(*corners[2], "u"), -3.5, 1e-9);
  EXPECT_NEAR(real(*corners[2], "v"), -2, 1e-9);
}

TEST(RoadObjects, ABarrierIsWrittenFromItsSmallerStationEnd) {
  Street x;
  // Drawn against the road, narrowing from 0.5 m at station 80 to 0.3 m at station 20.
  add_object(x.map, "rail", core::BarrierObject{"guardRail", 0.8, std::nullopt},
             band({80, 5.5, 0.2}, {20, 5.4, 0}, {80, 5, 0.2}, {20, 5.1, 0}), {x.left});
  const auto objects = x.objects();
  ASSERT_EQ(objects.size(), 1u);
  const OdrElement& rail = *objects[0];
  EXPECT_EQ(text(rail, "subtype"), "guardRail");
  EXPECT_EQ(text(rail, "orientation"), "none");
  EXPECT_NEAR(real(rail, "s"), 20, 1e-9);
  EXPECT_NEAR(real(rail, "length"), 60, 1e-9);
  EXPECT_NEAR(real(rail, "width"), 0.3, 1e-9);
  EXPECT_DOUBLE_EQ(real(rail, "height"), 0.8);
  const OdrElement& repeat = *nth(rail, "repeat");
  EXPECT_NEAR(real(repeat, "widthStart"), 0.3, 1e-9);
  EXPECT_NEAR(real(repeat, "widthEnd"), 0.5, 1e-9);
  // The middle between the two edges at station 20: (5.4 + 5.1) / 2 = 5.25.
  EXPECT_NEAR(real(repeat, "tStart"), 5.25, 1e-9);
  EXPECT_NEAR(real(repeat, "zOffsetEnd"), 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(real(repeat, "distance"), 0);
  EXPECT_EQ(rail.children.front().name, "repeat");

  core::Map& map = x.map;
  map.objects.get_mut(core::ObjectId("object/rail"))->geometry =
      band({20, 5.5, 0}, {80, 5.5, 0}, {20, 5, 0}, {80, 5.2, 0});
  // This export replaces the document that rail and repeat refer to, so neither may be read from
  // here on. The new band is drawn along the road and narrows from 0.5 to 0.3, so the width now
  // comes from the end where drawing starts.
  const OdrElement& forward = *x.objects()[0];
  EXPECT_NEAR(real(forward, "width"), 0.5, 1e-9);
  EXPECT_NEAR(real(*nth(forward, "repeat"), "widthEnd"), 0.3, 1e-9);
}

TEST(RoadObjects, WrittenOnceOnTheRoadOfTheFirstLaneAndNothingForAnEmptyRoad) {
  Street x;
  core::Road& other = add_road(x.map, "o", line({0, 20, 0}, {100, 20, 0}));
  const core::LaneId o1 = add_lane(x.map, other, Side::Right, 1).id;
  // The first lane belongs to road r, so the record goes there and the lane of the other road
  // brings no second one. Lanes -1 and 1 of r give the validity range.
  add_object(x.map, "stop", core::StopLineObject{}, core::PointGeometry{{30, 0, 0}},
             {x.left, o1, x.right});
  // A crosswalk with point geometry is left out without failing the export, so the stop line
  // remains the only object.
  add_object(x.map, "wrong", core::CrosswalkObject{}, core::PointGeometry{{30, 0, 0}}, {x.right});
  const auto objects = x.objects();
  ASSERT_EQ(objects.size(), 1u);
  const OdrElement& validity = *nth(*objects[0], "validity");
  EXPECT_EQ(integer(validity, "fromLane"), -1);
  EXPECT_EQ(integer(validity, "toLane"), 1);
  EXPECT_EQ(nth(*nth(x.document.root, "road", 1), "objects"), nullptr);
}

}  // namespace
}  // namespace korvane::opendrive
