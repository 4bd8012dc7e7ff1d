// Lane geometry, banking, road links and lane connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"
#include "support/format.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;
using Strings = std::vector<std::string>;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

Map straight_road() {
  Map map;
  add_two_way_road(map, "main", {0, 0, 0}, {80, 0, 0});
  return map;
}

const RoadId kMain("road/main");

// ---- lane geometry ----

struct EdgeCase {
  std::int32_t left;
  std::int32_t right;
  bool reported;
};

TEST(ValidateLaneGeometry, EdgesMustBeNeighbours) {
  const std::vector<EdgeCase> cases = {
      {2, 0, true}, {1, 0, false}, {0, -1, false}, {0, 0, true},
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), true},
  };
  for (const EdgeCase& c : cases) {
    Map map = straight_road();
    lane_of(map, kMain, 0).left_edge = c.left;
    lane_of(map, kMain, 0).right_edge = c.right;
    const Strings issues = validate(map);
    if (c.reported) {
      EXPECT_EQ(issues, Strings{support::format(
                            "lane lane/main/0 has an invalid boundary: the lane spans "
                            "cross-section edges {} and {}, which is not one slot",
                            c.left, c.right)});
    } else {
      EXPECT_EQ(issues, Strings{});
    }
  }
}

TEST(ValidateLaneGeometry, BoundarySpanAgainstWidth) {
  // Boundaries 3.51 m apart on a 3.5 m lane pass.
  Map near = straight_road();
  lane_of(near, kMain, 0).left_boundary = line_curve({0, 3.51, 0}, {80, 3.51, 0});
  EXPECT_EQ(validate(near), Strings{});

  // 3.6 m apart at the end only.
  Map wide = straight_road();
  lane_of(wide, kMain, 0).left_boundary = line_curve({0, 3.5, 0}, {80, 3.6, 0});
  EXPECT_EQ(validate(wide),
            Strings{"lane lane/main/0 has an invalid boundary: at its end the boundaries span "
                    "3.600000 m across the cross-section but the lane is 3.500000 m wide there"});

  // 3.4 m apart at the end: narrower is as wrong as wider.
  Map narrow = straight_road();
  lane_of(narrow, kMain, 0).left_boundary = line_curve({0, 3.5, 0}, {80, 3.4, 0});
  EXPECT_EQ(validate(narrow),
            Strings{"lane lane/main/0 has an invalid boundary: at its end the boundaries span "
                    "3.400000 m across the cross-section but the lane is 3.500000 m wide there"});
}

TEST(ValidateLaneGeometry, SpanIsMeasuredAcrossTheBankedFrame) {
  // Banked by 0.1 rad with the boundaries following the roll: the span is still the width.
  Map map = straight_road();
  road_of(map, kMain).superelevation = Poly3Profile::constant(0.1);
  const double c = std::cos(0.1), s = std::sin(0.1);
  Lane& lane = lane_of(map, kMain, 0);
  lane.left_boundary = line_curve({0, 3.5 * c, 3.5 * s}, {80, 3.5 * c, 3.5 * s});
  EXPECT_EQ(validate(map), Strings{});
}

TEST(ValidateLaneGeometry, LaneOfMissingRoadIsNotMeasured) {
  Map map = straight_road();
  Lane& lane = lane_of(map, kMain, 0);
  lane.road = RoadId("road/gone");
  lane.left_boundary = line_curve({0, 9, 0}, {80, 9, 0});
  road_of(map, kMain).lanes = {lane_id(kMain, 1)};
  EXPECT_EQ(validate(map), Strings{"lane/main/0 refers to missing road road/gone"});
}

TEST(ValidateLaneGeometry, CurvesThatDoNotSample) {
  Map map = straight_road();
  Lane& lane = lane_of(map, kMain, 1);
  lane.centerline = Curve{Polyline3{{{0, -1.75, 0}, {0, -1.75, 0}}}};
  lane.right_boundary = Curve{Polyline3{{{0, -3.5, 0}, {kNan, -3.5, 0}, {80, -3.5, 0}}}};
  EXPECT_EQ(validate(map),
            (Strings{"lane lane/main/1 has an invalid boundary: right boundary: a zero-length "
                     "vector does not define a direction",
                     "lane lane/main/1 has an invalid boundary: centerline: a zero-length vector "
                     "does not define a direction",
                     "lane/main/1: its right boundary holds NaN, which is not a number a map "
                     "holds (finite, within \u00b11000000000)"}));
}

// Lane lines are measured from their vertices, with the very errors sampling them gives.
TEST(ValidateLaneGeometry, PolylinesReportWhatSamplingThemReports) {
  const std::vector<std::vector<Point3>> lines = {
      {{0, -1.75, 0}},                                     // one vertex
      {{0, -1.75, 0}, {5e-10, -1.75, 0}},                  // two, closer than 1e-9
      {{0, -1.75, 0}, {40, -1.75, 0}, {40, -1.75, 1e-13}, {80, -1.75, 0}},  // no direction
      {{0, -1.75, 0}, {1.7e308, -1.75, 0}, {-1.7e308, -1.75, 0}},  // a segment beyond doubles
      {{0, -1.75, 0}, {40, -1.75, 0}, {40, -1.75, 5e-10}, {80, -1.75, 0}},  // near vertex kept out
  };
  std::size_t failing = 0;
  for (const auto& points : lines) {
    Map map = straight_road();
    const Curve line{Polyline3{points}};
    lane_of(map, kMain, 1).centerline = line;
    const auto sampled = Curve::to_polyline(line, map.metadata.sampling.max_segment_length);
    Strings expected = sampled ? Strings{}
                               : Strings{"lane lane/main/1 has an invalid boundary: centerline: " +
                                         sampled.error().message()};
    // A vertex beyond the numbers a map holds is said as such too.
    if (points.size() > 1 && points[1].x > 1e9) {
      expected.push_back(support::format(
          "lane/main/1: its centre line holds {}, which is not a number a map holds (finite, "
          "within \u00b11000000000)",
          points[1].x));
    }
    EXPECT_EQ(validate(map), expected) << points.size();
    failing += sampled ? 0 : 1;
  }
  EXPECT_EQ(failing, 4u);
}

// ---- connecting lanes ----

// A connecting road inside junction/j (or, with `in_junction` false, a road of its own) whose
// forward lane's centre line runs through `points`.
Map connecting_lane_through(std::vector<Point3> points, bool in_junction = true) {
  Map map;
  const RoadId in = add_two_way_road(map, "in", {-50, 0, 0}, {0, 0, 0});
  const RoadId inner = add_two_way_road(map, "j_in_out", {0, 0, 0}, {10, 0, 0});
  lane_of(map, inner, 1).centerline = Curve{Polyline3{std::move(points)}};
  if (!in_junction) return map;
  const JunctionId j("junction/j");
  map.junctions.insert(j, Junction{j, std::nullopt, {in}, {inner}, std::nullopt});
  road_of(map, in).link.successor = j;
  road_of(map, inner).junction = j;
  road_of(map, inner).link.predecessor = RoadEndpoint{in, End::End};
  return map;
}

// The builder's connecting lanes run forward: a centre line that turns back by more than 90
// degrees between steps of a centimetre or more is reported, on a map the builder made; a map
// read from a file keeps its connecting roads as they are, and other roads are not asked.
TEST(ValidateConnectingLanes, ACentreLineThatTurnsBackIsReported) {
  const std::vector<Point3> folded{{0, -1.75, 0}, {10, -1.75, 0}, {4, -1.2, 0}};
  const struct {
    std::vector<Point3> line;
    bool in_junction;
    bool built;
    Strings issues;
  } cases[] = {
      {folded, true, true,
       {"lane lane/j_in_out/1 has an invalid boundary: its centerline turns back by 174.8 "
        "degrees at (10.000, -1.750), so the connecting lane folds over itself"}},
      {folded, true, false, {}},
      {folded, false, true, {}},
      // Turning by 80 degrees, and back by 5 mm only: neither runs back.
      {{{0, -1.75, 0}, {10, -1.75, 0}, {10 + std::cos(1.396), -1.75 + std::sin(1.396), 0}},
       true,
       true,
       {}},
      {{{0, -1.75, 0}, {10, -1.75, 0}, {9.995, -1.75, 0}, {12, -1.75, 0}}, true, true, {}},
  };
  for (const auto& c : cases) {
    ValidationOptions options;
    options.built_map = c.built;
    EXPECT_EQ(validate(connecting_lane_through(c.line, c.in_junction), options), c.issues);
  }
}

// Nor does a connecting lane the builder made run longer in plan than 4 times the plan distance
// between its ends and 60 m besides: it loops far out of its junction. Going round by 45
// degrees at a time, 226.066 m for ends 7.071 m apart (the bound 88.284 m); 58.284 m for ends
// 53.852 m apart passes. A read map's lanes are not asked.
TEST(ValidateConnectingLanes, ACentreLineLoopingFarOutIsReported) {
  const std::vector<Point3> round{{0, -1.75, 0},  {30, -1.75, 0},  {50, 18.25, 0},
                                  {50, 48.25, 0}, {30, 68.25, 0},  {0, 68.25, 0},
                                  {-20, 48.25, 0}, {-20, 18.25, 0}, {-5, 3.25, 0}};
  const struct {
    std::vector<Point3> line;
    bool built;
    Strings issues;
  } cases[] = {
      {round, true,
       {"lane lane/j_in_out/1 has an invalid boundary: its centerline runs 226.066 m between "
        "ends 7.071 m apart, more than 4 times their distance and 60 m besides, so the "
        "connecting lane loops far out of its junction"}},
      {round, false, {}},
      {{round.begin(), round.begin() + 3}, true, {}},
  };
  for (const auto& c : cases) {
    ValidationOptions options;
    options.built_map = c.built;
    EXPECT_EQ(validate(connecting_lane_through(c.line), options), c.issues);
  }
}

// On from a straight 10 m step round a circle of `radius` that the step touches, by 20 and
// then 40 degrees: the line bends on that radius at the point 20 degrees round.
std::vector<Point3> bending_on(double radius) {
  const double turned = 20 * std::numbers::pi / 180;
  const auto round = [&](double angle) {
    return Point3{10 + radius * std::sin(angle), -1.75 + radius * (1 - std::cos(angle)), 0};
  };
  return {{0, -1.75, 0}, {10, -1.75, 0}, round(turned), round(2 * turned)};
}

// Nor does a connecting lane the builder made bend tighter than half its width (the lanes are
// 3.5 m wide): its inner edge would fold back. A read map's lanes are not asked, nor is a
// walkway, which crosses where its sidewalks meet.
TEST(ValidateConnectingLanes, ACentreLineBendingTighterThanHalfTheLaneIsReported) {
  const struct {
    double radius;
    bool built;
    LaneType type;
    Strings issues;
  } cases[] = {
      {1.5, true, LaneType::Driving,
       {"lane lane/j_in_out/1 has an invalid boundary: its centerline bends with a radius of "
        "1.500 m at (10.513, -1.660), less than half its width of 3.500 m there, so the inner "
        "edge of the connecting lane folds back"}},
      {1.5, false, LaneType::Driving, {}},
      {1.5, true, LaneType::Sidewalk, {}},
      {1.75, true, LaneType::Driving, {}},
      {8, true, LaneType::Driving, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    ValidationOptions options;
    options.built_map = c.built;
    Map map = connecting_lane_through(bending_on(c.radius));
    lane_of(map, RoadId("road/j_in_out"), 1).lane_type = c.type;
    EXPECT_EQ(validate(map, options), c.issues);
  }
}

// ---- banking ----

TEST(ValidateBanking, FortyFiveDegreesIsTooMuch) {
  Map map = straight_road();
  road_of(map, kMain).superelevation = Poly3Profile::constant(0.7853981633974483);
  const Strings issues = validate(map);
  // The lanes' boundaries were laid flat, so the span check reports them too; the banking
  // sentence is step 8's.
  EXPECT_EQ(issues.back(),
            "road road/main is banked by 45.0 degrees; beyond 45 the cross-section"
            "                  is no longer a road surface");
}

TEST(ValidateBanking, BelowFortyFiveDegreesPasses) {
  for (const double angle : {0.78, -0.78, kNan}) {
    Map map = straight_road();
    road_of(map, kMain).superelevation = Poly3Profile::constant(angle);
    for (const std::string& issue : validate(map)) {
      EXPECT_EQ(issue.find("banked"), std::string::npos) << angle;
    }
  }
}

TEST(ValidateBanking, NegativeRollAndLaterPieces) {
  Map map = straight_road();
  // Level for 40 m, then -0.8 rad to the end.
  road_of(map, kMain).superelevation = Poly3Profile{{Poly3Piece{0, 0, 0, 0, 0},
                                                     Poly3Piece{40, -0.8, 0, 0, 0}}};
  const Strings issues = validate(map);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues.back().substr(0, 40), "road road/main is banked by 45.8 degrees");
}

TEST(ValidateBanking, RoadsWithoutPiecesAreNotSampled) {
  // Nor are their lanes measured across a frame: there is no roll to make one with.
  Map map = straight_road();
  road_of(map, kMain).superelevation.pieces.clear();
  lane_of(map, kMain, 0).left_boundary = line_curve({0, 9, 0}, {80, 9, 0});
  EXPECT_EQ(validate(map), Strings{});
}

// ---- road links ----

TEST(ValidateRoadLinks, LinkedRoadsMeetWithinTheTolerance) {
  EXPECT_EQ(validate(linked_roads(0, false)), Strings{});
  EXPECT_EQ(validate(linked_roads(0.0005, false)), Strings{});
  EXPECT_EQ(validate(linked_roads(0.002, false)),
            (Strings{"road road/a (end) and road road/b (start) are linked but do not meet: "
                     "endpoints are 0.002000 m apart",
                     "road road/b (start) and road road/a (end) are linked but do not meet: "
                     "endpoints are 0.002000 m apart"}));
}

TEST(ValidateRoadLinks, EndsThatAreNotANumberApartAreNotReported) {
  Map map = linked_roads(0, false);
  road_of(map, RoadId("road/b")).reference_line = Curve{Line3{{kNan, 0, 0}, {200, 0, 0}}};
  for (const std::string& issue : validate(map)) {
    EXPECT_EQ(issue.find("do not meet"), std::string::npos) << issue;
  }
}

TEST(ValidateRoadLinks, LinkThatIsNotReturned) {
  Map map = linked_roads(0.5, false);
  road_of(map, RoadId("road/b")).link.predecessor.reset();
  EXPECT_EQ(validate(map),
            (Strings{"road road/a links its end end to the start end of road road/b, which does "
                     "not link back: endpoints are 0.500000 m apart",
                     "road road/a (end) and road road/b (start) are linked but do not meet: "
                     "endpoints are 0.500000 m apart"}));
}

TEST(ValidateRoadLinks, LinkBackToTheOtherEnd) {
  Map map = linked_roads(0, false);
  road_of(map, RoadId("road/b")).link.predecessor = RoadEndpoint{RoadId("road/a"), End::Start};
  const Strings issues = validate(map);
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(issues[0],
            "road road/a links its end end to the start end of road road/b, which does not link "
            "back: endpoints are 0.000000 m apart");
  EXPECT_EQ(issues[1],
            "road road/b links its start end to the start end of road road/a, which does not "
            "link back: endpoints are 100.000000 m apart");
  EXPECT_EQ(issues[2],
            "road road/b (start) and road road/a (start) are linked but do not meet: endpoints "
            "are 100.000000 m apart");
}

TEST(ValidateRoadLinks, MissingTargets) {
  Map map = straight_road();
  road_of(map, kMain).link.predecessor = JunctionId("junction/gone");
  road_of(map, kMain).link.successor = RoadEndpoint{RoadId("road/gone"), End::Start};
  EXPECT_EQ(validate(map), (Strings{"road/main refers to missing junction junction/gone",
                                    "road/main refers to missing road road/gone"}));
}

TEST(ValidateRoadLinks, ConnectingRoadsAreNeitherAskedBackNorMeasured) {
  Map map;
  const RoadId in = add_two_way_road(map, "in", {0, 0, 0}, {50, 0, 0});
  const RoadId inner = add_two_way_road(map, "j_in_out", {60, 0, 0}, {70, 0, 0});
  const JunctionId j("junction/j");
  map.junctions.insert(j, Junction{j, std::nullopt, {in}, {inner}, std::nullopt});
  road_of(map, in).link.successor = j;
  road_of(map, inner).junction = j;
  road_of(map, inner).link.predecessor = RoadEndpoint{in, End::End};
  EXPECT_EQ(validate(map), Strings{});
}

// ---- lane connections ----

TEST(ValidateConnections, LinkedRoadsWithConnectionsPass) {
  EXPECT_EQ(validate(linked_roads()), Strings{});
}

TEST(ValidateConnections, LeavingByTheWrongEnd) {
  Map map = linked_roads();
  // a's forward lane left by its start, into b's forward lane by its end.
  const LaneId from = lane_id(RoadId("road/a"), 1);
  const LaneId to = lane_id(RoadId("road/b"), 1);
  map.connections = {};
  add_connection(map, connection(from, End::Start, to, End::End));
  const Strings issues = validate(map);
  ASSERT_GE(issues.size(), 2u);
  EXPECT_EQ(issues[0],
            "connection connection/a_1/b_1 is inconsistent: lane lane/a/1 runs forward so traffic "
            "leaves by its end end, not its start end");
  EXPECT_EQ(issues[1],
            "connection connection/a_1/b_1 is inconsistent: lane lane/b/1 runs forward so traffic "
            "enters by its start end, not its end end");
}

TEST(ValidateConnections, MissingLanesAndJunction) {
  Map map = straight_road();
  add_connection(map, connection(LaneId("lane/x/0"), End::End, LaneId("lane/y/0"), End::Start,
                                 JunctionId("junction/gone")));
  EXPECT_EQ(validate(map),
            (Strings{"connection/gone/x_0/y_0 refers to missing lane lane/x/0",
                     "connection/gone/x_0/y_0 refers to missing lane lane/y/0",
                     "connection/gone/x_0/y_0 refers to missing junction junction/gone"}));
}

TEST(ValidateConnections, CentreLineGapAndBoundaryDiscontinuity) {
  Map map = linked_roads(0.25);
  const Strings issues = validate(map);
  // The link gap from both ends, then per connection the centre-line gap and the boundary
  // discontinuity.
  EXPECT_EQ(issues,
            (Strings{
                "road road/a (end) and road road/b (start) are linked but do not meet: endpoints "
                "are 0.250000 m apart",
                "road road/b (start) and road road/a (end) are linked but do not meet: endpoints "
                "are 0.250000 m apart",
                "connection connection/a_1/b_1 joins lanes that are 0.250000 m apart",
                "the lane boundaries of connection connection/a_1/b_1 do not meet: discontinuity "
                "of 0.250000 m",
                "connection connection/b_0/a_0 joins lanes that are 0.250000 m apart",
                "the lane boundaries of connection connection/b_0/a_0 do not meet: discontinuity "
                "of 0.250000 m",
            }));
}

// a (3.5 m lanes) joined end to start to b, whose lanes are 3.0 m wide: b's forward right
// boundary stands 0.5 m in from a's. The centre lines are kept meeting so that only the
// boundaries are measured.
Map narrowing_joint() {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  const RoadId b = add_two_way_road(map, "b", {100, 0, 0}, {200, 0, 0}, 3.0);
  link_end_to_start(map, a, b);
  lane_of(map, b, 1).centerline = line_curve({100, -1.75, 0}, {200, -1.75, 0});
  lane_of(map, b, 0).centerline = line_curve({100, 1.75, 0}, {200, 1.75, 0});
  return map;
}

TEST(ValidateConnections, NarrowingExplainsTheBoundaryGap) {
  EXPECT_EQ(validate(narrowing_joint()), Strings{});

  // b's forward lane widening to 3.5 m at its far end: the step is still the change of
  // width where traffic enters b, not where it leaves.
  Map widening = narrowing_joint();
  Lane& lane = lane_of(widening, RoadId("road/b"), 1);
  lane.width = *WidthProfile::make({{0, 3.0}, {100, 3.5}}, Taper::Linear);
  lane.right_boundary = line_curve({100, -3.0, 0}, {200, -3.5, 0});
  EXPECT_EQ(validate(widening), Strings{});
}

// a's forward lane into b's lane 1 marked backward while its lines still run forward: the
// centre lines meet, but in b's direction of travel its boundaries are swapped.
Map swapped_lane(LaneType type) {
  Map map = linked_roads();
  for (const char* road : {"road/a", "road/b"}) {
    for (std::uint64_t i : {0, 1}) lane_of(map, RoadId(road), i).lane_type = type;
  }
  lane_of(map, RoadId("road/b"), 1).direction = Direction::Backward;
  map.connections = {};
  add_connection(map, connection(lane_id(RoadId("road/a"), 1), End::End,
                                 lane_id(RoadId("road/b"), 1), End::Start));
  return map;
}

TEST(ValidateConnections, SidewalksAreNotAskedDirectionAndMayCross) {
  EXPECT_EQ(validate(swapped_lane(LaneType::Sidewalk)), Strings{});
  EXPECT_EQ(validate(swapped_lane(LaneType::Driving)),
            (Strings{"connection connection/a_1/b_1 is inconsistent: lane lane/b/1 runs backward "
                     "so traffic enters by its end end, not its start end",
                     "the lane boundaries of connection connection/a_1/b_1 do not meet: "
                     "discontinuity of 3.500000 m"}));
}

TEST(ValidateConnections, NaNGapsAreNeverReported) {
  Map map = linked_roads();
  Lane& lane = lane_of(map, RoadId("road/b"), 1);
  lane.centerline = line_curve({100, kNan, 0}, {200, -1.75, 0});
  lane.left_boundary = line_curve({100, kNan, 0}, {200, 0, 0});
  lane.right_boundary = line_curve({kNan, -3.5, 0}, {200, -3.5, 0});
  // Step 7 reports the lines that do not sample; the connection's NaN gaps pass.
  for (const std::string& issue : validate(map)) {
    EXPECT_EQ(issue.find("connection/a_1/b_1"), std::string::npos) << issue;
  }
}

TEST(ValidateConnections, BackwardLaneThatCannotBeReversed) {
  Map map = linked_roads();
  // b's backward lane with a right boundary of no length, which cannot be run backwards.
  lane_of(map, RoadId("road/b"), 0).right_boundary = Curve{Line3{{100, 0, 0}, {100, 0, 0}}};
  const Strings issues = validate(map);
  EXPECT_EQ(std::count(issues.begin(), issues.end(),
                       "geometry error: the curve has no extent in the horizontal plane"),
            1);
}

}  // namespace
}  // namespace korvane::core
