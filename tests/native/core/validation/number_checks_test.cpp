// The check that a built map holds only numbers a map holds: one element of each arena and
// each kind of curve, one number in it at 2e9 or NaN, is exactly one issue naming the element,
// where in it the number is and the number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/ids/names.hpp"
#include "core/map/map.hpp"
#include "core/validation/number_checks.hpp"

namespace korvane::core {
namespace {

// NaN stands for a number that is missing and 2e9 for one that is finite but too large, so the
// cases show that both kinds are caught.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kBeyond = 2e9;

const RoadId kRoad("road/r");
const LaneId kLane("lane/r/0");
const ObjectId kLight("object/light");
const ObjectId kStop("object/stop");
const ObjectId kWalk("object/walk");
const BuildingPartId kPart("part/b/0");
const TinSurfaceId kTin("tin/t");
const TinBreaklineId kBreakline("breakline/t/0");
const LandCoverId kCover("landcover/c");

Curve line(Point3 a, Point3 b) { return Curve{Line3{a, b}}; }

// One element in every arena the check reads, each holding only numbers a map holds.
Map sound_map() {
  Map map;
  Road road;
  road.id = kRoad;
  road.reference_line = line({0, 0, 0}, {50, 0, 0});
  road.lane_offset = Poly3Profile::zero();
  road.superelevation = Poly3Profile::zero();
  // One section is enough, but there must be one, since a case below changes the station of
  // sections[0].
  road.sections.push_back(CrossSection{0, {kLane}});
  road.lanes.push_back(kLane);
  (void)map.roads.insert(kRoad, road);

  Lane lane;
  lane.id = kLane;
  lane.road = kRoad;
  lane.width = WidthProfile::constant(3.5);
  // Two knots, so that the height cases can spoil the second and show that the check reads past
  // the first.
  lane.height.knots = {HeightKnot{0, 0.1, 0.2}, HeightKnot{50, 0.1, 0.2}};
  lane.station_range = {0, 50};
  lane.left_boundary = line({0, 3.5, 0}, {50, 3.5, 0});
  lane.right_boundary = line({0, 0, 0}, {50, 0, 0});
  lane.centerline = line({0, 1.75, 0}, {50, 1.75, 0});
  (void)map.lanes.insert(kLane, lane);

  (void)map.objects.insert(kLight, MapObject{kLight, TrafficLightObject{},
                                             PointGeometry{{45, 1.75, 5}}, {kLane}});
  (void)map.objects.insert(kStop, MapObject{kStop, StopLineObject{},
                                            LineGeometry{line({48, 0, 0}, {48, 3.5, 0})},
                                            {kLane}});
  (void)map.objects.insert(
      kWalk, MapObject{kWalk, CrosswalkObject{},
                       BandGeometry{line({20, 3.5, 0}, {20, 0, 0}), line({24, 3.5, 0}, {24, 0, 0})},
                       {kLane}});

  BuildingPart part;
  part.id = kPart;
  part.building = BuildingId("building/b");
  // The ring is open: its first corner is not repeated at the end. The footprint case spoils
  // corner 2, at (8, 18).
  part.solid.footprint.ring = {{0, 10, 0}, {8, 10, 0}, {8, 18, 0}, {0, 18, 0}};
  part.solid.wall_height = 6;
  (void)map.building_parts.insert(kPart, part);

  TinSurface tin;
  tin.id = kTin;
  // Three nodes and one triangle over them. The node case changes only the height of node 1, so x
  // and y being sound does not hide a bad z.
  tin.tin.nodes = {{0, 0, 0}, {10, 0, 0}, {0, 10, 1}};
  tin.tin.triangles = {{0, 1, 2}};
  (void)map.tin_surfaces.insert(kTin, tin);
  (void)map.tin_breaklines.insert(
      kBreakline, TinBreakline{kBreakline, kTin, "edge", Polyline3{{{0, 0, 0}, {10, 0, 0}}}});

  LandCover cover;
  cover.id = kCover;
  cover.kind = "grass";
  cover.area.ring = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  (void)map.land_covers.insert(kCover, cover);
  return map;
}

// These accessors dereference what get_mut finds, so they may only be used with ids that sound_map
// inserted.
Road& road_of(Map& map) { return *map.roads.get_mut(kRoad); }
Lane& lane_of(Map& map) { return *map.lanes.get_mut(kLane); }
MapObject& object_of(Map& map, const ObjectId& id) { return *map.objects.get_mut(id); }

// One row of the table: change spoils a single number in a sound map, and the other fields are
// what the one resulting issue must say. The name is used only in the trace of a failure.
struct Case {
  const char* name;
  std::function<void(Map&)> change;
  std::string element;
  std::string part;
  double value;
};

// Calls the number check by itself instead of the whole validation. A spoiled curve could also
// upset the geometry checks, and their issues would break the count of exactly one.
std::vector<ValidationIssue> number_issues(const Map& map) {
  std::vector<ValidationIssue> issues;
  check_map_numbers(map, issues);
  return issues;
}

// The table test relies on this: only if the untouched map gives no issue can the single issue of
// a case be put down to its change.
TEST(NumberChecks, ASoundMapHoldsOnlyNumbersAMapHolds) {
  EXPECT_TRUE(number_issues(sound_map()).empty());
}

TEST(NumberChecks, OneNumberNotHeldIsOneIssueNamingIt) {
  // The lambdas that use this point capture it by reference. That holds because they are called in
  // this function, while it is still alive.
  const Point3 far{kBeyond, 0, 0};
  const Case cases[] = {
      // Every kind of curve, as a road's reference line.
      {"line start", [&](Map& m) { road_of(m).reference_line = line(far, {50, 0, 0}); },
       "road/r", "reference line", kBeyond},
      {"line end", [](Map& m) { road_of(m).reference_line = line({0, 0, 0}, {50, 0, kNan}); },
       "road/r", "reference line", kNan},
      {"arc start",
       [&](Map& m) { road_of(m).reference_line = Curve{Arc3{far, 0, 0.01, 50, 0}}; }, "road/r",
       "reference line", kBeyond},
      {"arc curvature",
       [](Map& m) { road_of(m).reference_line = Curve{Arc3{{0, 0, 0}, 0, kNan, 50, 0}}; },
       "road/r", "reference line", kNan},
      {"arc end height",
       [](Map& m) { road_of(m).reference_line = Curve{Arc3{{0, 0, 0}, 0, 0.01, 50, kBeyond}}; },
       "road/r", "reference line", kBeyond},
      {"clothoid curvature at its end",
       [](Map& m) {
         // The curvature at the start stays 0 and only the one at the end is NaN, so a check that
         // read just the first of the two would miss it.
         road_of(m).reference_line = Curve{Clothoid3{{0, 0, 0}, 0, 0, kNan, 50, 0}};
       },
       "road/r", "reference line", kNan},
      {"clothoid length",
       [](Map& m) {
         // The length is finite and positive and is rejected for its size alone.
         road_of(m).reference_line = Curve{Clothoid3{{0, 0, 0}, 0, 0, 0.01, kBeyond, 0}};
       },
       "road/r", "reference line", kBeyond},
      {"bezier control point",
       [](Map& m) {
         // Only the y of the third control point is NaN. Both end points are sound, so looking at
         // the ends of the curve would not be enough.
         road_of(m).reference_line =
             Curve{Bezier3::unmeasured({Point3{0, 0, 0}, {10, 0, 0}, {20, kNan, 0}, {50, 0, 0}},
                                       8)};
       },
       "road/r", "reference line", kNan},
      {"polyline vertex",
       [](Map& m) {
         // The bad value is in the last vertex, so the whole list of points has to be walked.
         road_of(m).reference_line = Curve{Polyline3{{{0, 0, 0}, {25, 0, 0}, {50, kBeyond, 0}}}};
       },
       "road/r", "reference line", kBeyond},
      {"composite piece",
       [](Map& m) {
         // The first piece is sound and the second ends at a NaN height, so the check has to go
         // into every piece. The issue still names the reference line as a whole and not the
         // piece.
         road_of(m).reference_line = Curve{CompositeCurve{
             {line({0, 0, 0}, {25, 0, 0}), line({25, 0, 0}, {50, 0, kNan})}}};
       },
       "road/r", "reference line", kNan},
      // The road's other numbers.
      {"superelevation",
       [](Map& m) {
         // The whole profile is replaced by one piece with a single NaN in it. As with curves, the
         // issue names the profile and not the piece or coefficient.
         road_of(m).superelevation.pieces = {Poly3Piece{0, kNan, 0, 0, 0}};
       },
       "road/r", "superelevation", kNan},
      {"cross-section station", [](Map& m) { road_of(m).sections[0].station = kBeyond; },
       "road/r", "cross-section station", kBeyond},
      // A lane.
      {"lane width", [](Map& m) { lane_of(m).width = WidthProfile::constant(kBeyond); },
       "lane/r/0", "width", kBeyond},
      {"lane inner height", [](Map& m) { lane_of(m).height.knots[1].inner = kNan; }, "lane/r/0",
       "height", kNan},
      {"lane outer height", [](Map& m) { lane_of(m).height.knots[1].outer = kBeyond; },
       "lane/r/0", "height", kBeyond},
      {"lane station range", [](Map& m) { lane_of(m).station_range.second = kNan; }, "lane/r/0",
       "station range", kNan},
      {"lane left offset", [](Map& m) { lane_of(m).left_offset = kBeyond; }, "lane/r/0",
       "left offset", kBeyond},
      {"lane right offset", [](Map& m) { lane_of(m).right_offset = -kBeyond; }, "lane/r/0",
       "right offset", -kBeyond},
      {"lane left boundary",
       [&](Map& m) { lane_of(m).left_boundary = line({0, 3.5, 0}, far); }, "lane/r/0",
       "left boundary", kBeyond},
      {"lane right boundary",
       [](Map& m) { lane_of(m).right_boundary = line({0, 0, kNan}, {50, 0, 0}); }, "lane/r/0",
       "right boundary", kNan},
      {"lane centre line",
       [&](Map& m) { lane_of(m).centerline = line({0, 1.75, 0}, far); }, "lane/r/0",
       "centre line", kBeyond},
      // An object of each geometry.
      {"light position",
       [](Map& m) { object_of(m, kLight).geometry = PointGeometry{{45, kNan, 5}}; },
       "object/light", "position", kNan},
      {"stop line",
       [&](Map& m) { object_of(m, kStop).geometry = LineGeometry{line({48, 0, 0}, far)}; },
       "object/stop", "line", kBeyond},
      {"crosswalk right side",
       [](Map& m) {
         // Only the right side is replaced and the left stays sound, which is why the part must
         // read "right side". std::get throws if the crosswalk's geometry is not a band, so this
         // depends on how sound_map built it.
         std::get<BandGeometry>(object_of(m, kWalk).geometry).right =
             line({24, 3.5, 0}, {24, kNan, 0});
       },
       "object/walk", "right side", kNan},
      // Buildings, land and surfaces.
      {"building part footprint",
       [](Map& m) { m.building_parts.get_mut(kPart)->solid.footprint.ring[2].x = kBeyond; },
       "part/b/0", "footprint", kBeyond},
      {"TIN node", [](Map& m) { m.tin_surfaces.get_mut(kTin)->tin.nodes[1].z = kNan; },
       "tin/t", "node", kNan},
      {"breakline point",
       [](Map& m) { m.tin_breaklines.get_mut(kBreakline)->line.points[1].y = -kBeyond; },
       "breakline/t/0", "line", -kBeyond},
      {"land cover outline",
       [](Map& m) { m.land_covers.get_mut(kCover)->area.ring[0].z = kNan; }, "landcover/c",
       "area", kNan},
  };
  // The map is built anew in each round, so no spoiled number carries over to the next case. The
  // trace adds the case's name to a failure, as the assertions are the same lines for all of them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map map = sound_map();
    c.change(map);
    const std::vector<ValidationIssue> issues = number_issues(map);
    // Exactly one issue also means that one bad number is not reported again for another part or
    // element. The assertion ends the test on failure, so issues[0] is not read from an empty
    // vector.
    ASSERT_EQ(issues.size(), 1u);
    // get_if gives null when the issue is of another kind, and the next assertion stops the test
    // before the pointer is used.
    const auto* held = std::get_if<ValidationIssue::NumberNotHeld>(&issues[0].value);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->element, c.element);
    EXPECT_EQ(held->part, c.part);
    // NaN is not equal to itself, so EXPECT_EQ would fail even on the right answer. Other values
    // are compared exactly and with their sign: -2e9 must come back as -2e9.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(held->value));
    } else {
      EXPECT_EQ(held->value, c.value);
    }
  }
}

}  // namespace
}  // namespace korvane::core
