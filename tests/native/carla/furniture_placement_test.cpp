// Where a light's or sign's pole stands: the anchor on the road of its first lane, and the foot
// in the sidewalk, on a structure or beside the carriageway, moved upstream away from others.
#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "carla/furniture/furniture_anchor.hpp"
#include "furniture_fixture.hpp"

namespace korvane::carla {
namespace {

using core::Direction;
using core::Handedness;
using core::LaneType;
using core::Point3;
using core::Side;
using test::LaneDef;

constexpr double kPi = std::numbers::pi;

const LaneDef kDrive{Side::Right, 3.5};
const LaneDef kWalk{Side::Right, 2.0, LaneType::Sidewalk, Direction::Forward, 0.15};

enum class Structure { None, Bridge, Tunnel };

// One road, one light and the pole expected for it. The default light hangs over the middle of a
// 3.5 m right lane halfway along the road. The cases use designated initializers, which must
// follow the order of these members.
struct PlacementCase {
  std::string name{};
  std::vector<LaneDef> lanes{};
  Handedness handedness = Handedness::RightHand;
  Point3 light{50, -1.75, 5};
  // Feet of poles that already stand, which the new one must keep away from.
  std::vector<Point3> placed{};
  Structure structure = Structure::None;
  double walkway = 1.2;
  Point3 foot{};
  // Pi suits a lane running along +x: the expected heading points back against the traffic. The
  // cases with a backward lane expect 0 for the same reason.
  double heading = kPi;
  double base = 0;
};

// Puts stations 40 to 60 of the road on a bridge or in a tunnel, so the default light at 50 falls
// within it. Any kind other than Bridge makes a tunnel, so callers must leave out None.
void add_structure(core::Map& map, Structure kind, double walkway) {
  core::Structure structure;
  structure.id = core::StructureId("structure/s");
  if (kind == Structure::Bridge) {
    core::Bridge bridge;
    bridge.curb = 1.0;
    structure.kind = bridge;
  } else {
    core::Tunnel tunnel;
    tunnel.walkway = walkway;
    structure.kind = tunnel;
  }
  // The link is written on both sides, here from the structure to the road and below from the road
  // to the structure. The two ranges must agree.
  structure.carries = {{test::kRoad, 40, 60}};
  EXPECT_FALSE(map.structures.insert(structure.id, structure));
  map.roads.get_mut(test::kRoad)->structure.spans = {{40, 60, structure.id}};
  // Parapets on this road: the taller counts. One on the structure but off the road, and one
  // on the road but not on the structure, count for nothing.
  const auto parapet = [&](const char* id, double height, std::optional<core::StructureId> on,
                           std::vector<core::LaneId> lanes) {
    test::add_object(map, id, core::BarrierObject{"parapet", height, std::move(on)},
                     core::LineGeometry{test::line({40, -3.5, 0}, {60, -3.5, 0})},
                     std::move(lanes));
  };
  parapet("object/p1", 0.9, structure.id, {test::lane_id(0)});
  parapet("object/p2", 1.1, structure.id, {test::lane_id(0)});
  parapet("object/p3", 3.0, structure.id, {core::LaneId("lane/elsewhere")});
  parapet("object/p4", 2.0, std::nullopt, {test::lane_id(0)});
}

TEST(FurniturePlacement, PoleFeetByRoadSide) {
  // A backward lane on the right of the reference line, as traffic runs on a left-hand map; the
  // next one is its right-hand counterpart.
  const LaneDef back{Side::Right, 3.5, LaneType::Driving, Direction::Backward};
  const LaneDef left_back{Side::Left, 3.5, LaneType::Driving, Direction::Backward};
  const LaneDef left_walk{Side::Left, 2.0, LaneType::Sidewalk, Direction::Forward, 0.15};
  // Wide enough to be a lane in the list but not to hold a pole. Its height of 0.3 differs from
  // kWalk's 0.15, so a foot wrongly put on it would show in z as well.
  const LaneDef narrow{Side::Right, 1e-10, LaneType::Sidewalk, Direction::Forward, 0.3};
  // The carriageway edge lies at y = -3.5 in most cases. A 2 m sidewalk puts the foot 0.6 further
  // out at -4.1, a 1 m one at its middle, -4.0. The bridge's 1 m curb gives -4.0 and the 3 m
  // walkway -5.0, again the middle. With a border lane between, the edge moves to -4.5 and the
  // foot to -5.1. A collision moves the foot 1.5 m upstream, never before station 0. Eight
  // positions from 50 to 39.5 are tried, and the last is kept although it is taken.
  const std::vector<PlacementCase> cases = {
      {.name = "2 m sidewalk", .lanes = {kDrive, kWalk}, .foot = {50, -4.1, 0.15}, .base = 0.15},
      {.name = "1 m sidewalk",
       .lanes = {kDrive, {Side::Right, 1.0, LaneType::Sidewalk, Direction::Forward, 0.15}},
       .foot = {50, -4.0, 0.15}, .base = 0.15},
      {.name = "backward lane, left-hand map", .lanes = {back, kWalk},
       .handedness = Handedness::LeftHand, .foot = {50, -4.1, 0.15}, .heading = 0, .base = 0.15},
      {.name = "backward lane, right-hand map", .lanes = {left_back, left_walk, kDrive, kWalk},
       .light = {50, 1.75, 5}, .foot = {50, 4.1, 0.15}, .heading = 0, .base = 0.15},
      {.name = "no sidewalk", .lanes = {kDrive}, .foot = {50, -4.1, 0}},
      {.name = "bridge", .lanes = {kDrive}, .structure = Structure::Bridge,
       .foot = {50, -4.0, 1.1}, .base = 1.1},
      {.name = "bridge with a sidewalk", .lanes = {kDrive, kWalk}, .structure = Structure::Bridge,
       .foot = {50, -4.1, 0.15}, .base = 0.15},
      {.name = "tunnel", .lanes = {kDrive}, .structure = Structure::Tunnel, .walkway = 1.2,
       .foot = {50, -4.1, 0}},
      {.name = "wide walkway", .lanes = {kDrive}, .structure = Structure::Tunnel, .walkway = 3.0,
       .foot = {50, -5.0, 0}},
      {.name = "collision", .lanes = {kDrive, kWalk}, .placed = {{50, -4.9, 0}},
       .foot = {48.5, -4.1, 0.15}, .base = 0.15},
      {.name = "clamped at the start", .lanes = {kDrive, kWalk}, .light = {0.5, -1.75, 5},
       .placed = {{0.5, -4.1, 0}}, .foot = {0, -4.1, 0.15}, .base = 0.15},
      {.name = "eight collisions", .lanes = {kDrive, kWalk},
       .placed = {{50, -4.1, 0}, {48.5, -4.1, 0}, {47, -4.1, 0}, {45.5, -4.1, 0}, {44, -4.1, 0},
                  {42.5, -4.1, 0}, {41, -4.1, 0}, {39.5, -4.1, 0}},
       .foot = {39.5, -4.1, 0.15}, .base = 0.15},
      {.name = "narrow sidewalk passed over",
       .lanes = {kDrive, {Side::Right, 1.0, LaneType::Border}, narrow, kWalk},
       .foot = {50, -5.1, 0.15}, .base = 0.15},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = test::road_map(c.lanes, c.handedness);
    if (c.structure != Structure::None) add_structure(map, c.structure, c.walkway);
    const core::ObjectId id = test::add_light(map, "object/light", c.light, {test::lane_id(0)});
    const auto anchor = furniture_anchor(map, *map.objects.get(id));
    ASSERT_TRUE(anchor);
    // The 0.6 is the distance from the edge seen in the expected feet, and 1.0 the spacing: the
    // placed foot at y = -4.9 is only 0.8 m from -4.1, so that pole has to move.
    const auto pole = place_pole(map, *anchor, {}, c.placed, 0.6, 1.0, anchor->station);
    ASSERT_TRUE(pole);
    EXPECT_NEAR(pole->position.x, c.foot.x, 1e-9);
    EXPECT_NEAR(pole->position.y, c.foot.y, 1e-9);
    EXPECT_NEAR(pole->position.z, c.foot.z, 1e-9);
    EXPECT_NEAR(pole->heading, c.heading, 1e-12);
    EXPECT_NEAR(pole->base_height, c.base, 1e-12);
  }
}

TEST(FurniturePlacement, AnchorKeepsTheFirstLanesRoad) {
  core::Map map = test::road_map({kDrive, kDrive, kWalk}, Handedness::LeftHand);
  // The line's midpoint is (50, -1.75, 5), which gives the station and height expected below. The
  // lane that is not on the map stands between two that are, so the check on the lanes shows that
  // it is dropped and that the rest keep their given order, 1 before 0.
  const core::ObjectId id = test::add_object(
      map, "object/light", core::TrafficLightObject{},
      core::LineGeometry{test::line({48, -1, 4}, {52, -2.5, 6})},
      {test::lane_id(1), core::LaneId("lane/elsewhere"), test::lane_id(0)});
  const auto anchor = furniture_anchor(map, *map.objects.get(id));
  ASSERT_TRUE(anchor);
  EXPECT_EQ(anchor->road, test::kRoad);
  EXPECT_EQ(anchor->lanes, (std::vector{test::lane_id(1), test::lane_id(0)}));
  EXPECT_NEAR(anchor->station, 50, 1e-9);
  EXPECT_NEAR(anchor->height, 5, 1e-9);
  EXPECT_FALSE(anchor->on_right);  // forward on a left-hand map
  EXPECT_EQ(anchor->direction, Direction::Forward);

  // No lanes, or a first lane off the map: no anchor.
  const core::ObjectId bare = test::add_light(map, "object/bare", {50, -1, 5}, {});
  const core::ObjectId lost =
      test::add_light(map, "object/lost", {50, -1, 5}, {core::LaneId("lane/elsewhere")});
  EXPECT_FALSE(furniture_anchor(map, *map.objects.get(bare)));
  EXPECT_FALSE(furniture_anchor(map, *map.objects.get(lost)));
}

// With a sidewalk as the only lane the anchor can still be found, since it needs just the lane's
// road, but there is no carriageway edge to measure the foot from.
TEST(FurniturePlacement, NoCarriagewayNoPole) {
  core::Map map = test::road_map({kWalk});
  const core::ObjectId id = test::add_light(map, "object/light", {50, -1, 5}, {test::lane_id(0)});
  const auto anchor = furniture_anchor(map, *map.objects.get(id));
  ASSERT_TRUE(anchor);
  EXPECT_FALSE(place_pole(map, *anchor, {}, {}, 0.6, 1.0, anchor->station));
}

// The indexed feet answer as the plain list does, on either side of a cell edge.
TEST(FurniturePlacement, PlacedPolesIndexAsTheList) {
  const std::vector<Point3> feet{{0.5, 0.5, 0}, {3.2, -1.1, 0}, {-7, 2, 9}};
  // The two extremes matter: with 0 nothing collides, because the comparison below is strict, and
  // with infinity every point does, so the index must cope with a spacing that gives no usable
  // cell size.
  for (const double spacing : {1.0, 2.5, 0.0, std::numeric_limits<double>::infinity()}) {
    const PlacedPoles placed(spacing, feet);
    // Chosen around the limits: 1.4 is 0.9 from the foot at 0.5 and 1.6 is 1.1 from it, on either
    // side of a spacing of 1. The point at y = 4.6 is 2.6 from its nearest foot, just beyond 2.5,
    // and the last is near only at infinity.
    for (const Point3 p : {Point3{1.4, 0.5, 0}, Point3{1.6, 0.5, 0}, Point3{2.6, -1.1, 5},
                           Point3{-7, 1.1, 0}, Point3{-7, 4.6, 0}, Point3{40, 40, 0}}) {
      bool near = false;
      for (const Point3& foot : feet) near = near || core::plan_distance(foot, p) < spacing;
      EXPECT_EQ(placed.collides(p), near) << spacing << " " << p.x << " " << p.y;
    }
  }
}

}  // namespace
}  // namespace korvane::carla
