// The road-object stage: lines across lanes, the standard light head, barriers and crosswalks.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/builder/build_map.hpp"
#include "fixtures/junctions.hpp"

namespace korvane::core {
namespace {

// In one_road this road runs along x from 0 to 100, with lane 0 backward on the left and lane 1
// forward on the right, each 3.5 wide. The expected points below all follow from that.
const RoadId kMain{"road/main"};

using fixtures::one_road;

Map build(MapDescription description) {
  auto map = build_map(std::move(description));
  if (!map) ADD_FAILURE() << map.error().message();
  return map ? std::move(map).value() : Map{};
}

// Returns a reference into the map, so the map has to be kept in a variable for as long as the
// object is used.
const MapObject& object(const Map& map, const ObjectId& id) {
  const MapObject* found = map.objects.get(id);
  KORVANE_ASSERT(found != nullptr, "the object was placed");
  return *found;
}

// std::get throws if the object has some other geometry, so calling this also checks that the
// object is a line.
const Curve& line_of(const MapObject& object) {
  return std::get<LineGeometry>(object.geometry).line;
}

void expect_near(const Point3& got, const Point3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

TEST(StopLine, LiesAcrossTheLaneAtItsTravelEnd) {
  MapDescription description = one_road();
  auto forward_end = description.add_stop_line({kMain, 1}, End::End, 0);
  auto backward_start = description.add_stop_line({kMain, 0}, End::Start, 0);
  // The setback is measured from the named end into the lane: 250 from the start would overshoot
  // the 100 long lane.
  auto past_the_end = description.add_stop_line({kMain, 1}, End::Start, 250);
  ASSERT_TRUE(forward_end.ok() && backward_start.ok() && past_the_end.ok());
  const Map map = build(std::move(description));

  // Left to right as the traveller sees it: forward lane (right of the line) at x = 100.
  const Curve& a = line_of(object(map, *forward_end));
  expect_near(Curve::start(a), {100, 0, 0});
  expect_near(Curve::end(a), {100, -3.5, 0});
  // The backward lane travels -x; its stop line at its start stands at station 0.
  const Curve& b = line_of(object(map, *backward_start));
  // Facing -x, the traveller has the reference line on the left, so the line runs from y = 0 out
  // to y = 3.5, the opposite way to the forward lane's.
  expect_near(Curve::start(b), {0, 0, 0});
  expect_near(Curve::end(b), {0, 3.5, 0});
  // A setback longer than the lane reaches its far end.
  const Curve& c = line_of(object(map, *past_the_end));
  expect_near(Curve::start(c), {100, 0, 0});
  expect_near(Curve::end(c), {100, -3.5, 0});
  EXPECT_EQ(object(map, *forward_end).lanes, std::vector<LaneId>{LaneId("lane/main/1")});
  EXPECT_TRUE(std::holds_alternative<StopLineObject>(object(map, *forward_end).kind));
}

TEST(TrafficLight, GetsTheStandardHeadCentredOnItsLane) {
  MapDescription description = one_road();
  auto light = description.add_traffic_light({kMain, 1}, End::End, 5, 0);
  ASSERT_TRUE(light.ok());
  const Map map = build(std::move(description));
  const MapObject& made = object(map, *light);

  const Curve& line = line_of(made);
  // The lane's middle is at y = -3.5 / 2 = -1.75, and the head is 0.38 wide, so it reaches 0.19 to
  // either side. The line lies at the mounting height of 5.
  expect_near(Curve::start(line), {100, -1.75 + 0.19, 5});
  expect_near(Curve::end(line), {100, -1.75 - 0.19, 5});
  EXPECT_NEAR(distance(Curve::start(line), Curve::end(line)), 0.38, 1e-12);

  const auto& head = std::get<TrafficLightObject>(made.kind).head;
  // Compared to the last bit: this is the double just below 1.05, and the literal 1.05 would not
  // be equal to it.
  EXPECT_EQ(head.height, 1.0499999999999998);
  ASSERT_EQ(head.bulbs.size(), 3u);
  const LampColor colours[] = {LampColor::Red, LampColor::Yellow, LampColor::Green};
  // The lamps stand 0.3 apart with red on top, measured up from the mounting height. The middle
  // one is at 5 + 1.05 / 2 = 5.525, half the head's height.
  const double heights[] = {5.825, 5.525, 5.225};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(head.bulbs[i].color, colours[i]);
    EXPECT_EQ(head.bulbs[i].arrow, std::nullopt);
    expect_near(head.bulbs[i].position, {100, -1.75, heights[i]});
  }
}

TEST(TrafficSign, SpansTheWholeLaneAndKeepsItsCode) {
  MapDescription description = one_road();
  // Here 2.5 is the height and 10 the setback from the lane's end, which puts the sign at x = 100
  // - 10 = 90.
  auto sign = description.add_object(
      "trafficsign/main_1/end/206",
      ObjectAtLaneEnd{{{kMain, 1}}, TrafficSignObject{"206"}, {kMain, 1}, 2.5, 10, End::End});
  ASSERT_TRUE(sign.ok());
  const Map map = build(std::move(description));
  const MapObject& made = object(map, *sign);
  expect_near(Curve::start(line_of(made)), {90, 0, 2.5});
  expect_near(Curve::end(line_of(made)), {90, -3.5, 2.5});
  EXPECT_EQ(std::get<TrafficSignObject>(made.kind).code, "206");
}

TEST(Barrier, IsTheLanesOwnBand) {
  MapDescription description = one_road();
  auto barrier = description.add_object(
      "barrier/main_0", ObjectAlongLane{BarrierObject{"guardrail", 0.8, std::nullopt}, {kMain, 0}});
  ASSERT_TRUE(barrier.ok());
  const Map map = build(std::move(description));
  const MapObject& made = object(map, *barrier);
  const Lane* lane = map.lanes.get(LaneId("lane/main/0"));
  // The band must equal the lane's two boundary curves exactly, with no tolerance, so the barrier
  // follows the lane wherever it goes.
  EXPECT_EQ(made.geometry, ObjectGeometry(BandGeometry{lane->left_boundary, lane->right_boundary}));
  EXPECT_EQ(made.lanes, std::vector<LaneId>{lane->id});
  EXPECT_EQ(std::get<BarrierObject>(made.kind).kind, "guardrail");
}

// A crosswalk band's edges as (start, end) points: left edge then right edge.
std::vector<Point3> band_points(const MapObject& made) {
  // With the road along x, the band's left and right edges are the lines at its lower and higher
  // x, and each runs across the road from positive to negative y.
  const auto& band = std::get<BandGeometry>(made.geometry);
  return {Curve::start(band.left), Curve::end(band.left), Curve::start(band.right),
          Curve::end(band.right)};
}

TEST(Crosswalk, CoversTheCarriagewayAndThirtyCentimetresBeyondIt) {
  // A crossroads arm: 3.5 m driving lanes each side and 2 m sidewalks, 50 m from x = 10.
  MapDescription description = fixtures::four_arm_crossroads();
  auto crosswalk = description.add_crosswalk(fixtures::kEast, 0, 4);
  ASSERT_TRUE(crosswalk.ok());
  const Map map = build(std::move(description));
  const auto points = band_points(object(map, *crosswalk));
  // The span is the driving lanes' 3.5 plus 0.3 on each side, so it ends on the 2 m sidewalks
  // without crossing them. At position 0 the band begins at the arm's start and takes its whole
  // width of 4 from there, x = 10 to 14.
  expect_near(points[0], {10, 3.8, 0});
  expect_near(points[1], {10, -3.8, 0});
  expect_near(points[2], {14, 3.8, 0});
  expect_near(points[3], {14, -3.8, 0});
  // All four lanes of the arm are listed, the two sidewalks included, although the band covers
  // only a strip of those.
  EXPECT_EQ(object(map, *crosswalk).lanes.size(), 4u);
}

TEST(Crosswalk, WiderThanItsRoadStandsAtTheMiddle) {
  MapDescription description = one_road();
  auto crosswalk = description.add_crosswalk(kMain, 0.1, 150);
  ASSERT_TRUE(crosswalk.ok());
  const Map map = build(std::move(description));
  const auto points = band_points(object(map, *crosswalk));
  // A width of 150 does not fit on a road of 100, so the position 0.1 is dropped and the band is
  // centred: 50 - 75 = -25 and 50 + 75 = 125, past both ends. Across the road it stops at 3.5,
  // without the extra 0.3, because no lane lies beyond the driving lanes.
  expect_near(points[0], {-25, 3.5, 0});
  expect_near(points[3], {125, -3.5, 0});
}

TEST(Crosswalk, AcrossARoadOfSidewalksOnlySpansAllItsLanes) {
  MapDescription description = new_map_description(MapMetadata{});
  RoadSpec spec = road_cross_sections(Curve{Line3{{0, 0, 0}, {20, 0, 0}}},
                                      {fixtures::sidewalk(Side::Left), fixtures::sidewalk(Side::Right)});
  spec.name = "path";
  ASSERT_TRUE(description.add_road(std::move(spec)).ok());
  // The position is a fraction of the road, not a distance: 0.5 puts the middle at x = 10 of 20,
  // and a width of 2 then starts at 9.
  auto crosswalk = description.add_crosswalk(RoadId("road/path"), 0.5, 2);
  ASSERT_TRUE(crosswalk.ok());
  const Map map = build(std::move(description));
  const auto points = band_points(object(map, *crosswalk));
  // With no driving lane to measure from, the band takes the outer edges of the two sidewalks, 2
  // to each side, and again adds no margin.
  expect_near(points[0], {9, 2, 0});
  expect_near(points[1], {9, -2, 0});
}

TEST(RoadObjects, AnObjectByALaneThatWasNotBuiltFailsTheBuild) {
  MapDescription description = one_road();
  // Adding the object succeeds although lane 7 does not exist, since the lane is looked up only
  // when the map is built.
  ASSERT_TRUE(description
                  .add_object("stopline/x",
                              ObjectAtLaneEnd{{}, StopLineObject{}, {kMain, 7}, 0, 0, End::End})
                  .ok());
  auto map = build_map(std::move(description));
  ASSERT_FALSE(map.ok());
  EXPECT_EQ(map.error().message(), "no such lane: lane/main/7");
}

}  // namespace
}  // namespace korvane::core
