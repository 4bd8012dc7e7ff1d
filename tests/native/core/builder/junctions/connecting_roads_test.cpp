// Connecting roads through junctions and the corner connections between sidewalks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "core/builder/build_map.hpp"
#include "core/builder/junctions/connecting_roads.hpp"
#include "fixtures/junctions.hpp"
#include "support/format.hpp"

namespace korvane::core {
namespace {

using fixtures::kCross;

LaneSpec driving(double width, Direction direction = Direction::Forward) {
  LaneSpec lane = fixtures::driving_lane(direction);
  lane.width = WidthProfile::constant(width);
  return lane;
}

RoadId add_road(MapDescription& description, std::string name, Point3 start, Point3 end,
                std::vector<LaneSpec> lanes) {
  RoadSpec spec = road_cross_sections(Curve{Line3{start, end}}, std::move(lanes));
  spec.name = std::move(name);
  auto id = description.add_road(std::move(spec));
  EXPECT_TRUE(id.ok());
  return *id;
}

// Two one-lane roads along +x whose facing lane ends are 12 m apart across junction/j.
MapDescription facing_lanes(Handedness handedness, double a_width, double b_width) {
  MapDescription description = new_map_description(fixtures::metadata(handedness));
  const RoadId a = add_road(description, "a", {-56, 0, 0}, {-6, 0, 0}, {driving(a_width)});
  const RoadId b = add_road(description, "b", {6, 0, 0}, {56, 0, 0}, {driving(b_width)});
  const JunctionId j = description.add_junction("j");
  EXPECT_TRUE(description.connect_lanes({a, 0}, {b, 0}, j).ok());
  return description;
}

Map build(MapDescription description) {
  auto map = build_map(std::move(description));
  if (!map) ADD_FAILURE() << map.error().message();
  return map ? std::move(map).value() : Map{};
}

// A movement between banked roads is banked from the roll where it leaves to the roll where
// it arrives, so that its frames agree with its fixed end frames; between unbanked roads it
// keeps the single zero piece.
TEST(ConnectingRoad, IsBankedFromRoadToRoad) {
  const struct {
    double a_roll, b_roll;
    Poly3Profile expected;
  } cases[] = {
      {0, 0, Poly3Profile::zero()},
      {0.12, 0.12, Poly3Profile{{Poly3Piece{0, 0.12, 0, 0, 0}}}},
      {0.1, -0.05, Poly3Profile{{Poly3Piece{0, 0.1, -0.15 / 12, 0, 0}}}},
  };
  for (const auto& c : cases) {
    MapDescription description = facing_lanes(Handedness::RightHand, 3.5, 3.5);
    description.roads[0].spec.superelevation = {Poly3Piece{0, c.a_roll, 0, 0, 0}};
    description.roads[1].spec.superelevation = {Poly3Piece{0, c.b_roll, 0, 0, 0}};
    const Map map = build(std::move(description));
    const Road* road = map.roads.get(RoadId("road/j/a_0_b_0"));
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(road->superelevation.pieces.size(), 1u);
    const Poly3Piece& piece = road->superelevation.pieces[0];
    EXPECT_EQ(piece.a, c.expected.pieces[0].a);
    EXPECT_NEAR(piece.b, c.expected.pieces[0].b, 1e-8);  // over the Bezier's length, about 12 m
    EXPECT_EQ(piece.c, 0.0);
  }
}

TEST(ConnectingRoad, FacingLanesTwelveMetresApartGiveAStraightBezierWithFourMetreHandles) {
  const Map map = build(facing_lanes(Handedness::RightHand, 3.5, 3.5));
  const Road* road = map.roads.get(RoadId("road/j/a_0_b_0"));
  ASSERT_NE(road, nullptr);
  const auto* bezier = std::get_if<Bezier3>(&road->reference_line.shape);
  ASSERT_NE(bezier, nullptr);
  const auto& p = bezier->control();
  EXPECT_EQ(p[0], (Point3{-6, -1.75, 0}));
  EXPECT_EQ(p[3], (Point3{6, -1.75, 0}));
  EXPECT_DOUBLE_EQ(distance(p[0], p[1]), 4);
  EXPECT_DOUBLE_EQ(distance(p[2], p[3]), 4);
  EXPECT_DOUBLE_EQ(p[1].x, -2);
  EXPECT_DOUBLE_EQ(p[2].x, 2);
  EXPECT_EQ(road->junction, JunctionId("junction/j"));
  EXPECT_EQ(road->link.predecessor, LinkTarget(RoadEndpoint{RoadId("road/a"), End::End}));
  EXPECT_EQ(road->link.successor, LinkTarget(RoadEndpoint{RoadId("road/b"), End::Start}));
  EXPECT_EQ(map.junctions[0].connecting_roads, std::vector<RoadId>{road->id});
}

struct TaperCase {
  Handedness handedness;
  double offset_at_start;
  Side side;
};

class ConnectingTaper : public ::testing::TestWithParam<TaperCase> {};

TEST_P(ConnectingTaper, TapersFromTheFirstLaneToTheSecondAndIsCentred) {
  const TaperCase c = GetParam();
  const Map map = build(facing_lanes(c.handedness, 3.5, 3.0));
  const Road* road = map.roads.get(RoadId("road/j/a_0_b_0"));
  ASSERT_NE(road, nullptr);
  const Lane* lane = map.lanes.get(LaneId("lane/j/a_0_b_0/0"));
  ASSERT_NE(lane, nullptr);
  const double length = Curve::length(road->reference_line);
  EXPECT_DOUBLE_EQ(WidthProfile::width_at(lane->width, 0), 3.5);
  EXPECT_DOUBLE_EQ(WidthProfile::width_at(lane->width, length), 3.0);
  EXPECT_DOUBLE_EQ(Poly3Profile::value_at(road->lane_offset, 0), c.offset_at_start);
  EXPECT_NEAR(Poly3Profile::value_at(road->lane_offset, length), c.offset_at_start * 3.0 / 3.5,
              1e-12);
  EXPECT_EQ(lane->side, c.side);
  EXPECT_EQ(lane->direction, Direction::Forward);
  // No painted lines, in the colours of the lane it leaves.
  EXPECT_EQ(lane->left_marking, (BoundaryMarking{LineStyle::None, LineColor::White}));
  EXPECT_EQ(lane->right_marking, (BoundaryMarking{LineStyle::None, LineColor::White}));
  // Its centre line runs from the one lane's centre to the other's.
  const Lane* a = map.lanes.get(LaneId("lane/a/0"));
  const Lane* b = map.lanes.get(LaneId("lane/b/0"));
  EXPECT_LT(distance(Curve::start(lane->centerline), Curve::end(a->centerline)), 1e-9);
  EXPECT_LT(distance(Curve::end(lane->centerline), Curve::start(b->centerline)), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(TrafficSides, ConnectingTaper,
                         ::testing::Values(TaperCase{Handedness::RightHand, 1.75, Side::Right},
                                           TaperCase{Handedness::LeftHand, -1.75, Side::Left}));

TEST(ConnectingRoad, BackwardLanesLeftByTheirStartAndEnteredByTheirEndSwapTheirHeights) {
  MapDescription description = new_map_description(MapMetadata{});
  // Lane 0 of road a runs backward, leaving by the road's start at x = 6, on the road's left.
  LaneSpec back = driving(3.5, Direction::Backward);
  back.height = LaneHeight{{HeightKnot{0, 0, 0.2}}};
  const RoadId a = add_road(description, "a", {6, 0, 0}, {56, 0, 0}, {back});
  // Lane 0 of road b runs backward too: it is entered by its end at x = -6.
  LaneSpec entered = driving(3.5, Direction::Backward);
  entered.height = LaneHeight{{HeightKnot{0, 0, 0.3}}};
  const RoadId b = add_road(description, "b", {-56, 0, 0}, {-6, 0, 0}, {entered});
  const JunctionId j = description.add_junction("j");
  ASSERT_TRUE(description.connect_lanes({a, 0}, {b, 0}, j).ok());
  const Map map = build(std::move(description));
  const Lane* lane = map.lanes.get(LaneId("lane/j/a_0_b_0/0"));
  ASSERT_NE(lane, nullptr);
  // A's left edge (outer, 0.2) lies on the connecting road's right: read the other way round,
  // less their mean, the inner height is -0.1 and the outer +0.1.
  ASSERT_EQ(lane->height.knots.size(), 2u);
  EXPECT_DOUBLE_EQ(lane->height.knots[0].inner, -0.1);
  EXPECT_DOUBLE_EQ(lane->height.knots[0].outer, 0.1);
  // At the far end, heading -x into b: b's inner edge (0, by its reference line) is on the
  // connecting road's left, its outer edge (0.3) on its right.
  EXPECT_DOUBLE_EQ(lane->height.knots[1].inner, -0.15);
  EXPECT_DOUBLE_EQ(lane->height.knots[1].outer, 0.15);
  // The road leaves a's start heading -x, so its left is a's left (+y) negated.
  const Point3 left = Curve::start(lane->left_boundary);
  const Point3 centre = Curve::start(lane->centerline);
  EXPECT_NEAR(left.y - centre.y, -1.75, 1e-12);
}

TEST(ConnectingRoad, LaneEndsThatCoincideAreRefusedNamingBothRoads) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_road(description, "a", {-50, 0, 0}, {0, 0, 0}, {driving(3.5)});
  const RoadId b = add_road(description, "b", {0, 0, 0}, {50, 0, 0}, {driving(3.5)});
  const JunctionId j = description.add_junction("j");
  ASSERT_TRUE(description.connect_lanes({a, 0}, {b, 0}, j).ok());
  auto map = build_map(std::move(description));
  ASSERT_FALSE(map.ok());
  EXPECT_EQ(map.error().message(),
            "cannot connect road/a to road/b: through junction/j, no lane runs from lane/a/0 at "
            "the end of road/a into lane/b/0 at the start of road/b, as their ends meet at one "
            "point in plan, which leaves it no length; give the junction room between the two "
            "road ends, or join the roads without a junction");
  EXPECT_EQ(map.error().element, "road/j/a_0_b_0");
}

// The sharpest bend of a plan curve, as the turn between consecutive chords of `steps` equal
// parameter steps over the mean of their lengths; and the sharpest turn between consecutive
// steps of a line, passing over steps under a centimetre.
double sharpest_bend(const Bezier3& bezier, int steps = 4000) {
  std::vector<Point3> points;
  for (int i = 0; i <= steps; ++i) {
    const Point3 p = Bezier3::point_at(bezier, static_cast<double>(i) / steps);
    points.push_back({p.x, p.y, 0});
  }
  double sharpest = 0;
  for (std::size_t i = 2; i < points.size(); ++i) {
    const Point3 u = points[i - 1] - points[i - 2];
    const Point3 v = points[i] - points[i - 1];
    const double turn = std::atan2(std::fabs(plan_cross(u, v)), plan_dot(u, v));
    sharpest = std::max(sharpest, turn / ((norm(u) + norm(v)) / 2));
  }
  return sharpest;
}

double sharpest_turn(const std::vector<Point3>& line) {
  std::vector<Point3> kept{line.front()};
  for (const Point3& p : line) {
    if (std::hypot(p.x - kept.back().x, p.y - kept.back().y) >= 0.01) kept.push_back(p);
  }
  double sharpest = 0;
  for (std::size_t i = 2; i < kept.size(); ++i) {
    const Point3 u = kept[i - 1] - kept[i - 2];
    const Point3 v = kept[i] - kept[i - 1];
    sharpest = std::max(sharpest, std::atan2(std::fabs(plan_cross(u, v)), plan_dot(u, v)));
  }
  return sharpest;
}

// Road a runs north to the origin and road b runs 100 m from `start` heading `heading`
// degrees, one forward lane of 3.5 m each: a movement from a's end into b's start.
MapDescription a_into_b(Point3 start, double heading) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_road(description, "a", {0, -100, 0}, {0, 0, 0}, {driving(3.5)});
  const double angle = heading * std::numbers::pi / 180;
  const Point3 end = start + Point3{std::cos(angle), std::sin(angle), 0} * 100;
  const RoadId b = add_road(description, "b", start, end, {driving(3.5)});
  const JunctionId j = description.add_junction("j");
  EXPECT_TRUE(description.connect_lanes({a, 0}, {b, 0}, j).ok());
  return description;
}

// A third of the ends' distance for each handle serves where the lane it lays runs forward and
// bends nowhere tighter than its half width (b ahead and to the right). Where that lane would
// turn back (b behind a's end) or bend tighter (b beside a's end facing back, 8.5 m across),
// other handles lay it forward, bending nowhere tighter than its half width; a longer handle
// where no usual one does (b's start 2.8 m off a's end, turned 45 degrees: a loop); where
// none do, the movement is refused naming both roads, their ends and why.
TEST(ConnectingRoad, RunsForwardFromEndToEndOrIsRefused) {
  const struct {
    Point3 start;
    double heading;
    double from_handle, to_handle;  // 0: refused
    bool third;                     // the handles a third of the ends' distance
    double apart;                   // the lane ends' distance, for the refusal
  } cases[] = {
      {{20, 20, 0}, 0, 8.6031325044363278, 8.6031325044363278, true, 0},
      {{12, 0, 0}, -90, 6.8000000000000007, 6.8000000000000007, false, 0},  // back, 8.5 m across
      {{-2, 2, 0}, 45, 56, 45.5, false, 0},                                // looping left
      {{10, -30, 0}, 0, 104.97390151842507, 131.21737689803132, false, 0},  // looping left
      {{2, -1, 0}, 0, 11.200000000000001, 14, false, 0},                   // looping left
      {{1, -3, 0}, 90, 0, 0, false, 3.1622776601683795},  // 3 m behind, the same way
      {{0, -50, 0}, 90, 0, 0, false, 50},                 // 50 m behind, the same way
      // No loop longer than 4 times the ends' distance and 60 m besides: the fairest within
      // that for the first (54 m, where the fairest of all ran 461 m), none for the second
      // (once 130 m for ends 12 m apart).
      {{-40, 10, 0}, 60, 16.50249454050871, 26.816553628326655, false, 0},
      {{8, -10, 0}, -60, 0, 0, false, 11.861},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "b from (" << c.start.x << ", " << c.start.y << ")");
    auto built = build_map(a_into_b(c.start, c.heading));
    if (c.from_handle == 0) {
      ASSERT_FALSE(built.ok());
      EXPECT_EQ(built.error().element, "road/j/a_0_b_0");
      EXPECT_EQ(built.error().message(),
                support::format(
                    "cannot connect road/a to road/b: through junction/j, no lane 3.50 m wide runs "
                    "forward from lane/a/0 at the end of road/a into lane/b/0 at the start of "
                    "road/b, as their ends are {:.3} m apart and the turn between them is too "
                    "tight for its width; give the junction more room between the two road ends, "
                    "or turn them to face each other",
                    c.apart));
      continue;
    }
    ASSERT_TRUE(built.ok()) << built.error().message();
    const Road* road = built->roads.get(RoadId("road/j/a_0_b_0"));
    ASSERT_NE(road, nullptr);
    const auto* bezier = std::get_if<Bezier3>(&road->reference_line.shape);
    ASSERT_NE(bezier, nullptr);
    const auto& p = bezier->control();
    // Each handle along its lane's way: on north out of a, back against b's way into b.
    const double angle = c.heading * std::numbers::pi / 180;
    EXPECT_NEAR(p[1].x - p[0].x, 0, 1e-12);
    EXPECT_NEAR(p[1].y - p[0].y, c.from_handle, 1e-9);
    EXPECT_NEAR(distance(p[2], p[3] - Point3{std::cos(angle), std::sin(angle), 0} * c.to_handle),
                0, 1e-9);
    if (c.third) {
      EXPECT_NEAR(c.from_handle, distance(p[0], p[3]) / 3, 1e-9);
    }
    EXPECT_LE(sharpest_bend(*bezier), 1 / 1.75 * 1.01);
    const Lane* lane = built->lanes.get(LaneId("lane/j/a_0_b_0/0"));
    ASSERT_NE(lane, nullptr);
    auto line = Curve::to_polyline(lane->centerline, 2);
    ASSERT_TRUE(line.ok());
    EXPECT_LE(sharpest_turn(line->points), std::numbers::pi * 4 / 9);
  }
}

TEST(ConnectingRoad, TheSameMovementDescribedTwiceIsBuiltOnce) {
  MapDescription description = fixtures::four_arm_crossroads();
  ASSERT_TRUE(description
                  .connect_lanes({fixtures::kWest, fixtures::kForwardLane},
                                 {fixtures::kEast, fixtures::kForwardLane}, kCross)
                  .ok());
  const Map map = build(std::move(description));
  EXPECT_EQ(map.junctions[0].connecting_roads.size(), 16u);
  EXPECT_EQ(map.connections.size(), 32u);
}

TEST(ConnectingRoad, ADescribedConnectionThatRepeatsACornerIsBuiltOnce) {
  MapDescription description = fixtures::four_arm_crossroads();
  // The south arm's left sidewalk runs towards the junction, so the described movement from
  // the west arm's right sidewalk enters it where the corner connection does.
  description.roads[description.road_index.at(fixtures::kSouth)]
      .spec.cross_sections[0]
      .lanes[fixtures::kLeftSidewalk]
      .direction = Direction::Backward;
  ASSERT_TRUE(description
                  .connect_lanes({fixtures::kWest, fixtures::kRightSidewalk},
                                 {fixtures::kSouth, fixtures::kLeftSidewalk}, kCross)
                  .ok());
  const Map map = build(std::move(description));
  const auto& connecting = map.junctions[0].connecting_roads;
  EXPECT_EQ(connecting.size(), 16u);
  EXPECT_EQ(std::count(connecting.begin(), connecting.end(), RoadId("road/cross/west_3_south_2")),
            1);
}

// A connection may start on a connecting road's lane and a crosswalk may cross a connecting
// road (neither can be added through the description's operations): the build keeps that
// road's end frames and section layouts for them.
TEST(ConnectingRoad, AMovementAndACrosswalkOnAConnectingRoad) {
  MapDescription description = facing_lanes(Handedness::RightHand, 3.5, 3.5);
  const RoadId c = add_road(description, "c", {20, 10, 0}, {60, 10, 0}, {driving(3.5)});
  const RoadId through("road/j/a_0_b_0");
  const JunctionId k = description.add_junction("k");
  description.connections.push_back(ConnectionSpec{{through, 0}, {c, 0}, k, std::nullopt});
  description.objects.push_back(ObjectEntry{
      ObjectId("object/walk"), ObjectAcrossRoad{{{through, 0}}, CrosswalkObject{}, through, 6, 2}});
  const Map map = build(std::move(description));
  const Road* onward = map.roads.get(RoadId("road/k/j_a_0_b_0_0_c_0"));
  ASSERT_NE(onward, nullptr);
  EXPECT_EQ(Curve::start(onward->reference_line), (Point3{6, -1.75, 0}));  // b's lane centre
  EXPECT_EQ(Curve::end(onward->reference_line), (Point3{20, 8.25, 0}));  // c's lane centre
  const MapObject* walk = map.objects.get(ObjectId("object/walk"));
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(std::holds_alternative<BandGeometry>(walk->geometry));
  EXPECT_EQ(walk->lanes, std::vector<LaneId>{LaneId("lane/j/a_0_b_0/0")});
}

// The corner connections of a junction, as (from lane, to lane) of their connecting roads.
std::vector<std::string> corner_roads(const Map& map) {
  std::vector<std::string> names;
  for (const RoadId& id : map.junctions[0].connecting_roads) {
    const Road* road = map.roads.get(id);
    const Lane* lane = map.lanes.get(road->lanes.front());
    if (lane->lane_type == LaneType::Sidewalk) names.emplace_back(id.text());
  }
  return names;
}

TEST(CornerConnections, GoRoundTheJunctionCounterClockwiseFromOutermostSidewalks) {
  const Map map = build(fixtures::t_junction());
  // Bearings from the junction: west pi (as -pi: its end tangent negated is (-1, -0)), south
  // -pi/2, east 0.
  EXPECT_EQ(corner_roads(map),
            (std::vector<std::string>{"road/tee/west_3_south_2", "road/tee/south_3_east_3",
                                      "road/tee/east_2_west_2"}));
}

TEST(CornerConnections, TwoRoadsGetACornerOnEachSideAndUnlistedRoadsNone) {
  MapDescription description = fixtures::t_junction();
  // The south arm stays linked to the junction but is taken off its list.
  auto& incoming = description.junctions[0].incoming_roads;
  incoming.erase(std::find(incoming.begin(), incoming.end(), fixtures::kSouth));
  description.connections.erase(
      std::remove_if(description.connections.begin(), description.connections.end(),
                     [](const ConnectionSpec& c) {
                       return c.from.road == fixtures::kSouth || c.to.road == fixtures::kSouth;
                     }),
      description.connections.end());
  // Two sidewalks on the west arm's right: the outer one (listed last) is joined.
  auto& west_lanes =
      description.roads[description.road_index.at(fixtures::kWest)].spec.cross_sections[0].lanes;
  west_lanes.push_back(fixtures::sidewalk(Side::Right));
  const Map map = build(std::move(description));
  EXPECT_EQ(corner_roads(map),
            (std::vector<std::string>{"road/tee/west_4_east_3", "road/tee/east_2_west_2"}));
}

TEST(PavementAtEnd, IsTheStretchInForceJustInsideTheEnd) {
  Road road;
  road.reference_line = Curve{Line3{{0, 0, 0}, {100, 0, 0}}};
  EXPECT_EQ(pavement_at_end(road, End::Start), std::nullopt);
  road.pavement.spans = {{10, PavedSurface::Concrete}, {100, UnpavedSurface::Gravel}};
  // Before the first stretch the first holds; a stretch starting at the end holds there.
  EXPECT_EQ(pavement_at_end(road, End::Start), Pavement(PavedSurface::Concrete));
  EXPECT_EQ(pavement_at_end(road, End::End), Pavement(UnpavedSurface::Gravel));
}

}  // namespace
}  // namespace korvane::core
