// The layers made from the map: lanes and their lines, road boundaries, intersection areas,
// crosswalks, stop lines, lights and signs, their trace links, and the ten tables in order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clipgt/arrow_walk.hpp"
#include "clipgt/furniture_layers.hpp"
#include "clipgt/intersection_areas.hpp"
#include "clipgt/lane_layers.hpp"
#include "clipgt/layer_tables.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/export_maps.hpp"

namespace korvane::clipgt {
namespace {

using namespace core;
using namespace core::fixtures;
using namespace testing;

using Builder = support::Result<LayerTable, ClipGtError> (*)(const Map&, double,
                                                             trace::ExportTrace&);

// A layer's rows and links.
struct Built {
  LayerTable table;
  // One text per link: the map element, the row's key, the relation and, if there is one, the
  // attribute. Tests compare the whole list, so an extra link or another order fails too.
  std::vector<std::string> links;
};

// Runs one builder with the map's own segment length and a new trace, so links from separate calls
// never mix. A failure is recorded and an empty table returned, which lets the caller's checks run
// on; tests that expect a failure call the builder directly.
Built build(Builder builder, const Map& map) {
  trace::ExportTrace trace;
  auto table = builder(map, map.metadata.sampling.max_segment_length, trace);
  EXPECT_TRUE(table.ok()) << table.error().message();
  return {table.ok() ? std::move(table).value() : LayerTable{}, link_lines(trace)};
}

// The point list column `column` of the layer's one group.
std::vector<std::vector<Point3>> rows_of(const LayerTable& table, int column = 0) {
  // batch owns the exported arrays and ends with this function, so the points are returned by
  // value.
  Exported batch(table);
  return point_rows(child(child(batch.array, 0), column));
}

BoundaryMarking marking(LineStyle style, LineColor color = LineColor::White) {
  return {style, color};
}

// A road from (0, 0) to (100, 0): lane a/0 backward on the left (edges 1 and 0), lane a/1
// forward on the right (edges 0 and -1), boundaries of two points each.
Map two_way() {
  Map map;
  // The expected rows below put the three edges at y = 3.5, 0 and -3.5, with lane/a/0 between the
  // first two.
  add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  return map;
}

TEST(ClipGtLaneLayers, LaneRails) {
  Map map = two_way();
  const Built lanes = build(&build_lane_layer, map);
  // The number in a key is the lane's row in the table, not its index on the road; the sidewalk
  // case below shows the difference.
  EXPECT_EQ(lanes.links, (std::vector<std::string>{"lane/a/0 lane:0 exact", "lane/a/1 lane:1 exact"}));
  // The backward lane's left rail runs back along its stored right boundary.
  EXPECT_EQ(rows_of(lanes.table, 0),
            (std::vector<std::vector<Point3>>{{{100, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {100, 0, 0}}}));
  // Travelling toward -x, the backward lane has +y on its right, so its right rail is the outer
  // edge at y = 3.5, run from x = 100 to 0. Rails follow the direction of travel, not that of the
  // road.
  EXPECT_EQ(rows_of(lanes.table, 1), (std::vector<std::vector<Point3>>{
                                         {{100, 3.5, 0}, {0, 3.5, 0}}, {{0, -3.5, 0}, {100, -3.5, 0}}}));

  // A sidewalk gets no row and uses up no number, so lane/a/1 moves from lane:1 to lane:0. With a
  // shoulder as the second lane no row is left, and the result is an empty table, not an error.
  lane_of(map, RoadId("road/a"), 0).lane_type = LaneType::Sidewalk;
  EXPECT_EQ(build(&build_lane_layer, map).links, std::vector<std::string>{"lane/a/1 lane:0 exact"});
  lane_of(map, RoadId("road/a"), 1).lane_type = LaneType::Shoulder;
  const Built none = build(&build_lane_layer, map);
  EXPECT_EQ(none.table.rows, 0);
  EXPECT_TRUE(none.links.empty());
}

TEST(ClipGtLaneLayers, LaneLines) {
  struct Case {
    const char* name;
    BoundaryMarking left_lane_right;  // lane a/0's side of the shared line
    BoundaryMarking right_lane_left;  // lane a/1's side
    std::vector<std::string> colors;
    std::vector<std::string> styles;
  };
  // The line between two lanes is one row, linked from both. Each lane names its own side of it:
  // the right boundary of lane/a/0 is the left boundary of lane/a/1.
  const std::vector<std::string> merged = {"lane/a/0 lane_line:0 merged right_boundary",
                                           "lane/a/1 lane_line:0 merged left_boundary"};
  // Each side of the line has its own marking, but the row holds one. Where both sides are
  // painted, the expected row is that of lane/a/0: yellow and SOLID_DOUBLE, not the white
  // broken-solid of lane/a/1. Where lane/a/0 has no marking or a curb, the marking of lane/a/1 is
  // expected.
  const Case cases[] = {
      {"both solid", marking(LineStyle::Solid), marking(LineStyle::Solid), {"WHITE"},
       {"SOLID_SINGLE"}},
      {"none then broken", marking(LineStyle::None), marking(LineStyle::Broken), {"WHITE"},
       {"DASHED_SINGLE"}},
      {"two colours", marking(LineStyle::SolidSolid, LineColor::Yellow),
       marking(LineStyle::BrokenSolid), {"YELLOW"}, {"SOLID_DOUBLE"}},
      {"curb then solid broken", marking(LineStyle::Curbstone), marking(LineStyle::SolidBroken),
       {"WHITE"}, {"SOLID_DASHED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map map = two_way();
    lane_of(map, RoadId("road/a"), 0).right_marking = c.left_lane_right;
    lane_of(map, RoadId("road/a"), 1).left_marking = c.right_lane_left;
    const Built lines = build(&build_lane_line_layer, map);
    EXPECT_EQ(lines.links, merged);
    // The shared line runs along the road from x = 0 to 100 although lane/a/0 travels the other
    // way. This differs from the lane rails, which are turned.
    EXPECT_EQ(rows_of(lines.table), (std::vector<std::vector<Point3>>{{{0, 0, 0}, {100, 0, 0}}}));
    Exported batch(lines.table);
    EXPECT_EQ(schema_text(batch.schema),
              "+s{lane_line:+s{line_rail:" + kPointList + ",colors:" + kTextList +
                  ",styles:" + kTextList + "}}");
    // Colors and styles are text lists, so the one value expected for the row stands in a list of
    // its own.
    EXPECT_EQ(text_rows(child(child(batch.array, 0), 1)),
              (std::vector<std::vector<std::string>>{c.colors}));
    EXPECT_EQ(text_rows(child(child(batch.array, 0), 2)),
              (std::vector<std::vector<std::string>>{c.styles}));
  }

  // Outer lines: a curb gives no line; a painted one a row with one exact link.
  Map map = two_way();
  // The line between the lanes keeps the marking two_way gave it and yields no row. The curb
  // yields none either, so the painted right edge gets number 0.
  lane_of(map, RoadId("road/a"), 0).left_marking = marking(LineStyle::Curbstone);
  lane_of(map, RoadId("road/a"), 1).right_marking = marking(LineStyle::Solid);
  EXPECT_EQ(build(&build_lane_line_layer, map).links,
            std::vector<std::string>{"lane/a/1 lane_line:0 exact right_boundary"});
}

// Boundaries come from the outermost edges of the road. Neither the curb nor the sidewalk type,
// which keep a lane out of the other two layers, takes the left edge away here.
TEST(ClipGtLaneLayers, RoadBoundaries) {
  Map map = two_way();
  lane_of(map, RoadId("road/a"), 0).left_marking = marking(LineStyle::Curbstone);
  lane_of(map, RoadId("road/a"), 0).lane_type = LaneType::Sidewalk;
  const Built boundaries = build(&build_road_boundary_layer, map);
  EXPECT_EQ(boundaries.links,
            (std::vector<std::string>{"lane/a/0 road_boundary:0 exact left_boundary",
                                      "lane/a/1 road_boundary:1 exact right_boundary"}));
  // Both rows run in the road's direction, from x = 0 to 100, even the one from the backward lane.
  EXPECT_EQ(rows_of(boundaries.table), (std::vector<std::vector<Point3>>{
                                           {{0, 3.5, 0}, {100, 3.5, 0}},
                                           {{0, -3.5, 0}, {100, -3.5, 0}}}));

  // One lane: both rows from it; a section without lanes: none.
  Map single;
  // A copy of the road, cut down to its forward lane. The lane is the first and the last of its
  // section, so it supplies both edges. The section that starts at 50 has no lanes and must be
  // passed over without looking for a first one.
  Road road = *map.roads.get(RoadId("road/a"));
  road.lanes = {LaneId("lane/a/1")};
  road.sections = {CrossSection{0, road.lanes}, CrossSection{50, {}}};
  single.roads.insert(road.id, road);
  single.lanes.insert(road.lanes[0], *map.lanes.get(road.lanes[0]));
  EXPECT_EQ(build(&build_road_boundary_layer, single).links,
            (std::vector<std::string>{"lane/a/1 road_boundary:0 exact left_boundary",
                                      "lane/a/1 road_boundary:1 exact right_boundary"}));
}

// The number of lanes that touch an edge decides the relation: one lane gives an exact link,
// several give merged links, none gives no link.
TEST(ClipGtLaneLayers, EdgeLinks) {
  Lane a, b, c;
  a.id = LaneId("lane/x/0");
  a.left_edge = 2;
  a.right_edge = 1;
  b.id = LaneId("lane/x/1");
  b.left_edge = 1;
  b.right_edge = 0;
  c.id = LaneId("lane/x/2");
  c.left_edge = 1;  // a lane whose left edge matches is not asked for its right
  c.right_edge = 1;
  const Lane* section[] = {&a, &b, &c};
  trace::ExportTrace trace;
  // Edge 1 is the right of the first lane, the left of the second and both sides of the third.
  // That makes three merged links, with the third lane linked once, by its left boundary.
  edge_links(trace, section, 1, "k:0");
  edge_links(trace, section, 0, "k:1");
  // No lane has edge 7, so k:2 must not appear in the trace at all.
  edge_links(trace, section, 7, "k:2");
  EXPECT_EQ(link_lines(trace), (std::vector<std::string>{
                                   "lane/x/0 k:0 merged right_boundary",
                                   "lane/x/1 k:0 merged left_boundary",
                                   "lane/x/2 k:0 merged left_boundary",
                                   "lane/x/1 k:1 exact right_boundary"}));
}

// A junction whose one connecting road holds lanes with the given boundaries.
void add_junction(Map& map, const std::string& name,
                  const std::vector<std::pair<std::vector<Point3>, std::vector<Point3>>>& lanes) {
  // The road's own line from (0, 0) to (1, 0) is not part of the hull. In the "line" case below it
  // lies off the diagonal of the lane boundaries and would give that junction an area if it
  // counted.
  Road& road = add_road(map, "c" + name, Curve{Line3{{0, 0, 0}, {1, 0, 0}}});
  road.junction = JunctionId::named(name);
  // Each pair is one lane's left and right boundary. The lane is entered both in the road's list
  // and in the map, under the same id.
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    Lane lane;
    lane.id = lane_id(road.id, i);
    lane.road = road.id;
    lane.index = i;
    lane.left_boundary = Curve{Polyline3{lanes[i].first}};
    lane.right_boundary = Curve{Polyline3{lanes[i].second}};
    road.lanes.push_back(lane.id);
    map.lanes.insert(lane.id, lane);
  }
  Junction junction;
  junction.id = JunctionId::named(name);
  // The link is set in both directions: the junction lists the road, and the road named the
  // junction above.
  junction.connecting_roads = {road.id};
  map.junctions.insert(junction.id, junction);
}

TEST(ClipGtIntersectionAreas, Hulls) {
  Map map;
  // On one line: no row, and no key used up.
  add_junction(map, "line", {{{{0, 0, 0}, {1, 1, 0}}, {{2, 2, 0}, {3, 3, 0}}}});
  // A square's corners, given out of order; points on its edges and inside it; a point a hair
  // right of the lower-left corner first, the corner itself later with another z.
  add_junction(map, "square",
               {{{{1e-10, 0, 9}, {10, 10, 2}}, {{10, 0, 1}, {0, 10, 4}}},
                {{{5, 0, 0}, {5, 5, 0}}, {{0, 0, 3}, {10, 5, 0}}}});
  // The "line" junction is there too, but gets no row, so the square has key 0.
  const Built areas = build(&build_intersection_areas, map);
  EXPECT_EQ(areas.links, std::vector<std::string>{"junction/square intersection_area:0 exact"});
  // The ring starts at the lower-left corner, runs counter-clockwise and does not repeat its first
  // point. Each corner keeps its own z. (5, 0) and (10, 5) lie on edges and (5, 5) inside, so they
  // drop out, and the point at x = 1e-10 must not stand in for the true corner with z = 3.
  EXPECT_EQ(rows_of(areas.table), (std::vector<std::vector<Point3>>{
                                      {{0, 0, 3}, {10, 0, 1}, {10, 10, 2}, {0, 10, 4}}}));

  // Two points differing only in z are one; with the third on their line, no area.
  Map flat;
  // Seen from above, the points are (0, 0), (1, 0) and (2, 0): three different points, but on one
  // line.
  add_junction(flat, "j", {{{{0, 0, 0}, {0, 0, 5}}, {{1, 0, 0}, {2, 0, 0}}}});
  EXPECT_EQ(build(&build_intersection_areas, flat).table.rows, 0);
}

// The points are sorted by x. Forward gives the lower side: (2, 0) drops out because the line from
// (1, -1) to (3, 0) passes below it, at y = -0.5. Each walk leaves out its last point, as the
// other one starts there; so (4, 2) is missing here, and the two halves join without a duplicate.
TEST(ClipGtIntersectionAreas, HalfHull) {
  const std::vector<Point3> sorted = {{0, 0, 0}, {1, -1, 0}, {2, 0, 0}, {3, 0, 0}, {4, 2, 0}};
  EXPECT_EQ(half_hull(sorted, HullWalk::Forward),
            (std::vector<Point3>{{0, 0, 0}, {1, -1, 0}, {3, 0, 0}}));
  // Going back, (3, 0), (2, 0) and (1, -1) all lie below the line from (4, 2) to (0, 0), so
  // nothing stands between the ends. The end (0, 0) is left to the forward half, and one point
  // remains.
  EXPECT_EQ(half_hull(sorted, HullWalk::Backward), (std::vector<Point3>{{4, 2, 0}}));
}

// A line object of `kind` from a to b serving `lanes`.
void add_line_object(Map& map, const std::string& name, ObjectKind kind, Point3 a, Point3 b,
                     std::vector<LaneId> lanes = {}) {
  add_object(map, name, std::move(kind), LineGeometry{Curve{Line3{a, b}}}, std::move(lanes));
}

Quaternion orientation_of(const LayerTable& table, std::size_t row) {
  Exported batch(table);
  // Orientation is column 2 in both the light and the sign table, after center and dimensions. Its
  // children are x, y, z and w, in that order. The row is not checked against the table's length.
  const ArrowArray& q = child(child(batch.array, 0), 2);
  return {doubles(child(q, 0))[row], doubles(child(q, 1))[row], doubles(child(q, 2))[row],
          doubles(child(q, 3))[row]};
}

// Compares component by component within a small tolerance, since the values come from roots and
// trigonometry. A quaternion and its negative mean the same rotation but differ here, so the sign
// is part of what is expected.
void expect_near(const Quaternion& got, const Quaternion& want) {
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
  EXPECT_NEAR(got.w, want.w, 1e-12);
}

TEST(ClipGtFurnitureLayers, SignsFaceTheirTraffic) {
  // The sine and cosine of 45 degrees. A turn by an angle about z has the sine of half the angle
  // as z and its cosine as w, so {0, 0, -h, h} is a quarter turn clockwise and {0, 0, 1, 0} a half
  // turn.
  const double h = std::sqrt(0.5);
  Map map = two_way();
  // Lane a/2 turns from +x to +y: its start and end tangents differ.
  Lane bend = *map.lanes.get(LaneId("lane/a/1"));
  bend.id = LaneId("lane/a/2");
  bend.centerline = Curve{Polyline3{{{0, -10, 0}, {50, -10, 0}, {50, 40, 0}}}};
  map.lanes.insert(bend.id, bend);
  add_line_object(map, "east", TrafficSignObject{"STOP"}, {0, 0, 2}, {1, 0, 2});
  // The middle of this line, (50, 39), is 1 m from the bend's end at (50, 40). The middle of
  // "near_start", (1, -8), is close to its start at (0, -10). The same lane must therefore give
  // two different headings.
  add_line_object(map, "near_end", TrafficSignObject{"274-50"}, {49, 39, 2}, {51, 39, 2},
                  {bend.id});
  add_line_object(map, "near_start", TrafficSignObject{""}, {1, -9, 2}, {1, -7, 2}, {bend.id});
  // This sign names two lanes that would turn it differently: the expected heading is that of
  // lane/a/0, while the bend, whose end is the nearer one, would have it face -y.
  add_line_object(map, "backward", TrafficSignObject{"x"}, {95, 5, 2}, {95, 6, 2},
                  {LaneId("lane/a/0"), bend.id});
  // A lane id that the map does not hold is no error: the sign is oriented as if it had no lanes.
  add_line_object(map, "missing lane", TrafficSignObject{"y"}, {0, 0, 0}, {0, 1, 0},
                  {LaneId("lane/none")});
  add_line_object(map, "light", TrafficLightObject{}, {0, 0, 5}, {0, 0, 6}, {bend.id});
  // A sign given as a point has no line to take a center and a direction from. It gets neither a
  // row nor a link.
  add_object(map, "point sign", TrafficSignObject{"z"}, PointGeometry{{1, 1, 1}}, {});

  const Built signs = build(&build_traffic_sign_layer, map);
  // Rows follow the order in which the objects were added, not their names. The light stands
  // between the signs in the map but takes no number here.
  EXPECT_EQ(signs.links,
            (std::vector<std::string>{"object/east traffic_sign:0 exact",
                                      "object/near_end traffic_sign:1 exact",
                                      "object/near_start traffic_sign:2 exact",
                                      "object/backward traffic_sign:3 exact",
                                      "object/missing lane traffic_sign:4 exact"}));
  // Heading east without lanes: facing south.
  expect_near(orientation_of(signs.table, 0), {0, 0, -h, h});
  // Against the lane's travel at its end (+y), so facing -y; at its start (+x), facing -x.
  expect_near(orientation_of(signs.table, 1), {0, 0, -h, h});
  expect_near(orientation_of(signs.table, 2), {0, 0, 1, 0});
  // The backward lane travels -x: its sign faces +x.
  expect_near(orientation_of(signs.table, 3), {0, 0, 0, 1});
  // A lane the map lacks: the line's start direction (+y) turned clockwise, +x.
  expect_near(orientation_of(signs.table, 4), {0, 0, 0, 1});

  Exported batch(signs.table);
  EXPECT_EQ(schema_text(batch.schema),
            "+s{traffic_sign:+s{center:" + kPoint + ",dimensions:" + kPoint +
                ",orientation:" + kQuaternion + ",category:u}}");
  const ArrowArray& group = child(batch.array, 0);
  // The center is the middle of the object's line, here between (0, 0, 2) and (1, 0, 2).
  EXPECT_EQ(points(child(group, 0))[0], (Point3{0.5, 0, 2}));
  // The size is not measured from the line: this one is 1 m long, yet the sign is 0.8 wide.
  EXPECT_EQ(points(child(group, 1))[3], (Point3{0.8, 0.3, 0.8}));
  // The category is the sign's own text unchanged, and an empty one keeps its row.
  EXPECT_EQ(texts(child(group, 3)), (std::vector<std::string>{"STOP", "274-50", "", "x", "y"}));

  const Built lights = build(&build_traffic_light_layer, map);
  EXPECT_EQ(lights.links, std::vector<std::string>{"object/light traffic_light:0 exact"});
  Exported light(lights.table);
  EXPECT_EQ(points(child(child(light.array, 0), 1)), (std::vector<Point3>{{0.6, 0.6, 1.0}}));
  // The light's line is vertical and has no heading of its own, but its lane supplies one. The
  // bend's start is the nearer end and travels +x, so the light faces -x.
  expect_near(orientation_of(lights.table, 0), {0, 0, 1, 0});
}

// With no lane, the heading must come from the line itself. A vertical line has no length once
// seen from above, so there is no direction to turn.
TEST(ClipGtFurnitureLayers, VerticalLightWithoutLanesFails) {
  Map map;
  add_line_object(map, "pole", TrafficLightObject{}, {0, 0, 0}, {0, 0, 5});
  trace::ExportTrace trace;
  auto refused = build_traffic_light_layer(map, 2.0, trace);
  ASSERT_FALSE(refused.ok());
  // The kernel's failure, said of the object.
  EXPECT_EQ(refused.error().shared.geometry, GeometryError::zero_length_vector());
  // The message starts with the object's id, so that the reader can find it in the map; the rest
  // is the geometry error's own text.
  EXPECT_EQ(refused.error().message(),
            "object/pole: " + GeometryError::zero_length_vector().message());
}

TEST(ClipGtFurnitureLayers, CrosswalksAndStopLines) {
  Map map;
  // A crosswalk needs a band, which has two sides to enclose an area, so this one is left out. The
  // stop lines below are the other way round: the line gives a row and the band does not. The
  // barrier belongs to neither layer.
  add_line_object(map, "drawn as a line", CrosswalkObject{}, {0, 0, 0}, {1, 0, 0});
  add_object(map, "band", CrosswalkObject{},
             BandGeometry{Curve{Polyline3{{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}}},
                          Curve{Polyline3{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}}},
             {});
  add_object(map, "stop band", StopLineObject{},
             BandGeometry{Curve{Polyline3{{{0, 1, 0}, {1, 1, 0}}}},
                          Curve{Polyline3{{{0, 0, 0}, {1, 0, 0}}}}},
             {});
  add_line_object(map, "stop", StopLineObject{}, {5, 0, 0}, {5, 3, 0});
  add_line_object(map, "barrier", BarrierObject{}, {0, 0, 0}, {9, 0, 0});

  const Built crosswalks = build(&build_crosswalk_layer, map);
  EXPECT_EQ(crosswalks.links, std::vector<std::string>{"object/band crosswalk:0 exact"});
  // The outline runs along the left side as stored and then back along the right, which turns two
  // sides into one ring. The sides may differ in length: 3 and 4 points give 7. The first point is
  // not repeated at the end.
  EXPECT_EQ(rows_of(crosswalks.table),
            (std::vector<std::vector<Point3>>{{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0},
                                               {2, 0, 0}, {1, 0, 0}, {0, 0, 0}}}));
  const Built stops = build(&build_wait_line_layer, map);
  // The band comes before this line in the map but uses up no number, so the line has key 0.
  EXPECT_EQ(stops.links, std::vector<std::string>{"object/stop wait_line:0 exact"});
  EXPECT_EQ(rows_of(stops.table),
            (std::vector<std::vector<Point3>>{{{5, 0, 0}, {5, 3, 0}}}));
}

// Checks the layers' order, names, schemas and row counts together. A layer for which the map has
// nothing must still appear with its full schema and zero rows.
TEST(ClipGtLayerTables, TenLayersInOrder) {
  const Map map = linked_roads();
  ClipScenario scenario;
  scenario.clip_id = "clip";
  trace::ExportTrace trace;
  auto tables = build_layer_tables(map, scenario, trace);
  ASSERT_TRUE(tables.ok()) << tables.error().message();
  const std::vector<std::string> expected = {
      "calibration_estimate=+s{calibration_estimate:+s{rig_json:u}}",
      "egomotion_estimate=+s{key:+s{timestamp_micros:l},egomotion_estimate:+s{location:" +
          kPoint + ",orientation:" + kQuaternion + "}}",
      "lane=+s{lane:+s{left_rail:" + kPointList + ",right_rail:" + kPointList + "}}",
      "lane_line=+s{lane_line:+s{line_rail:" + kPointList + ",colors:" + kTextList +
          ",styles:" + kTextList + "}}",
      "road_boundary=+s{road_boundary:+s{location:" + kPointList + "}}",
      "crosswalk=+s{crosswalk:+s{location:" + kPointList + "}}",
      "wait_line=+s{wait_line:+s{location:" + kPointList + "}}",
      "traffic_light=+s{traffic_light:+s{center:" + kPoint + ",dimensions:" + kPoint +
          ",orientation:" + kQuaternion + "}}",
      "traffic_sign=+s{traffic_sign:+s{center:" + kPoint + ",dimensions:" + kPoint +
          ",orientation:" + kQuaternion + ",category:u}}",
      "intersection_area=+s{intersection_area:+s{location:" + kPointList + "}}",
  };
  std::vector<std::string> schemas;
  // The ego row count follows from the drive: 100 m at 10 m/s take 10 s, which at 30 Hz are 300
  // steps, and the starting sample makes 301.
  std::vector<std::int64_t> rows;
  for (const LayerTable& table : *tables) {
    Exported batch(table);
    // Run for the empty tables too, whose offsets and children must still fit their schema.
    check_array(batch.array, batch.schema);
    schemas.push_back(table.layer + "=" + schema_text(batch.schema));
    rows.push_back(table.rows);
  }
  EXPECT_EQ(schemas, expected);
  // The default route from lane/a/0 (backward, 100 m) at 10 m/s and 30 Hz.
  EXPECT_EQ(rows, (std::vector<std::int64_t>{1, 301, 4, 0, 4, 0, 0, 0, 0, 0}));
  Exported rig((*tables)[0]);
  // The calibration layer has its one row even though the scenario names no sensors: the list is
  // written empty.
  EXPECT_EQ(texts(child(child(rig.array, 0), 0)),
            std::vector<std::string>{"{\"rig\":{\"sensors\":[]}}"});
  // Links come in the order of the layers, so the lanes of both roads stand before any boundary.
  // Row numbers run on from one road to the next, which is why lane/b/0 is lane:2. The calibration
  // and ego rows have no links, as they come from no map element.
  EXPECT_EQ(link_lines(trace),
            (std::vector<std::string>{
                "lane/a/0 lane:0 exact", "lane/a/1 lane:1 exact", "lane/b/0 lane:2 exact",
                "lane/b/1 lane:3 exact", "lane/a/0 road_boundary:0 exact left_boundary",
                "lane/a/1 road_boundary:1 exact right_boundary",
                "lane/b/0 road_boundary:2 exact left_boundary",
                "lane/b/1 road_boundary:3 exact right_boundary"}));
}

// Calibration, ego and lane layers are built before the crosswalk fails. The caller must get the
// error alone, never the tables made so far.
TEST(ClipGtLayerTables, LateFailureGivesNoTables) {
  Map map = linked_roads();
  add_object(map, "broken", CrosswalkObject{},
             BandGeometry{Curve{Polyline3{{{0, 1, 0}}}}, Curve{Polyline3{{{0, 0, 0}, {1, 0, 0}}}}},
             {});
  trace::ExportTrace trace;
  auto tables = build_layer_tables(map, ClipScenario{}, trace);
  ASSERT_FALSE(tables.ok());
  // The band's left side has a single point, hence the count of 1 in the error.
  EXPECT_EQ(tables.error().shared.geometry, GeometryError::too_few_points(1));
  EXPECT_EQ(tables.error().message(),
            "object/broken: " + GeometryError::too_few_points(1).message());

  ClipScenario lost;
  lost.route = EgoStart{LaneId("lane/nowhere")};
  // A new map without the broken crosswalk, so that the unknown start lane is the only thing that
  // can fail.
  auto no_route = build_layer_tables(linked_roads(), lost, trace);
  ASSERT_FALSE(no_route.ok());
  EXPECT_EQ(no_route.error(), ClipGtError::no_ego_route("lane/nowhere is not a lane of this map"));
}

}  // namespace
}  // namespace korvane::clipgt
