// Road furniture: the line strings of each object kind, crosswalk lanelets and light bulbs.
#include <gtest/gtest.h>

#include <limits>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/road_furniture.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;
using lanelet2::AttributeMap;
using lanelet2::PrimitiveId;


// Two parallel edges along y, 7 m long, at x0 and x1. The first becomes the left bound of a
// crosswalk lanelet and the second the right.
core::BandGeometry band(double x0, double x1) {
  return {line({x0, 0, 0}, {x0, 7, 0}), line({x1, 0, 0}, {x1, 7, 0})};
}

// An empty height means the light gets no height tag; an empty bulb list means it gets no bulb
// line string.
core::TrafficLightObject light(std::optional<double> height, std::vector<core::LightBulb> bulbs = {}) {
  return core::TrafficLightObject{core::LightHead{height, std::move(bulbs)}};
}

// Runs the furniture step on a map and keeps the map and the builder together for inspection. A
// failed build is reported but does not stop the test, so later lookups may then find nothing.
struct Built {
  core::Map map;
  Lanelet2Builder builder;
  // Members are initialised in declaration order, so map must stay declared before builder. The
  // builder is made from the member, because the parameter has been moved from by then.
  explicit Built(core::Map m) : map(std::move(m)), builder(new_builder(map)) {
    auto made = build_road_furniture(builder);
    EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().message());
  }
  const std::vector<LineString>& lines(std::string_view name) const {
    return builder.line_strings_by_object.at(core::ObjectId::named(name));
  }
};

// A line string needs two distinct points, but a sign has one position. The second point is put
// 0.01 m further along x, so x runs from 10 to 10.01 while y and z stay the same.
TEST(Lanelet2Furniture, ASignIsAOneCentimetreStubAlongX) {
  core::Map map = coarse_map();
  add_object(map, "sign", core::TrafficSignObject{"274-50"}, core::PointGeometry{{10, 5, 0}}, {});
  const Built built(std::move(map));
  const std::vector<LineString>& lines = built.lines("sign");
  ASSERT_EQ(lines.size(), 1u);
  std::vector<LaneletPoint> points;
  // The line string is resolved through point ids, and the coordinates are read from the builder's
  // own points.
  for (PrimitiveId id : point_ids(built.builder, lines[0])) {
    points.push_back(made_point(built.builder, id));
  }
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].coordinates().x, 10);
  EXPECT_EQ(points[1].coordinates().x, 10.01);
  EXPECT_EQ(points[1].coordinates().y, 5);
  EXPECT_EQ(points[1].coordinates().z, 0);
  EXPECT_EQ(lines[0].attributes(), (AttributeMap{{"subtype", "274-50"}, {"type", "traffic_sign"}}));
}

// Tags depend on the object kind alone. A height appears only when one is given and is written
// with six decimals, so 5.0 becomes 5.000000; the light's subtype is the same with or without a
// height.
TEST(Lanelet2Furniture, KindsTagsAndHeights) {
  struct Case {
    core::ObjectKind kind;
    AttributeMap tags;
  };
  const Case cases[] = {
      {light(std::nullopt), {{"type", "traffic_light"}, {"subtype", "red_yellow_green"}}},
      {light(5.0),
       {{"type", "traffic_light"}, {"subtype", "red_yellow_green"}, {"height", "5.000000"}}},
      {core::StopLineObject{}, {{"type", "stop_line"}}},
      {core::CrosswalkObject{}, {{"type", "pedestrian_marking"}}},
      {core::BarrierObject{"guard_rail", 0.75, {}},
       {{"type", "road_border"}, {"subtype", "guard_rail"}, {"height", "0.750000"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(object_attributes(c.kind), c.tags);
}

// Only a crosswalk with two edges can bound a lanelet. The one drawn as a single line still gets
// its marking, but no entry among the crosswalk lanelets.
TEST(Lanelet2Furniture, ABandCrosswalkIsTwoMarkingsAndALanelet) {
  core::Map map = coarse_map();
  add_object(map, "band", core::CrosswalkObject{}, band(10, 14), {});
  add_object(map, "line", core::CrosswalkObject{}, core::LineGeometry{line({20, 0, 0}, {20, 7, 0})},
             {});
  const Built built(std::move(map));
  const std::vector<LineString>& edges = built.lines("band");
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0].id(), 1001000);
  EXPECT_EQ(edges[1].id(), 1001001);
  EXPECT_EQ(edges[1].attributes(), (AttributeMap{{"type", "pedestrian_marking"}}));
  const PrimitiveId crosswalk = built.builder.crosswalk_lanelets.at(core::ObjectId::named("band"));
  // The lanelet's id follows straight after those of its two edges, so making it earlier or later
  // would change the numbering.
  EXPECT_EQ(crosswalk, 1001002);
  const std::vector<Lanelet>& lanelets = built.builder.lanelets;
  ASSERT_EQ(lanelets.size(), 1u);
  const Lanelet& lanelet = lanelets[0];
  // The bounds must be the marking line strings themselves, not copies with equal points, so that
  // marking and lanelet share one primitive.
  EXPECT_TRUE(lanelet.left_bound().same_record(edges[0]));
  EXPECT_TRUE(lanelet.right_bound().same_record(edges[1]));
  EXPECT_FALSE(lanelet.cached_centerline().has_value());
  EXPECT_EQ(lanelet.attributes(), (AttributeMap{{"location", "urban"},
                                                {"one_way", "no"},
                                                {"participant:pedestrian", "yes"},
                                                {"subtype", "crosswalk"},
                                                {"type", "lanelet"}}));
  EXPECT_EQ(built.lines("line").size(), 1u);
  EXPECT_FALSE(built.builder.crosswalk_lanelets.contains(core::ObjectId::named("line")));
}

// Both bulbs sit at the same position, which would merge them if they were looked up by position
// like other points. They need ids of their own because each carries its own colour and arrow.
TEST(Lanelet2Furniture, ALightsBulbsAreUnsharedPointsOfTheirOwnLineString) {
  core::Map map = coarse_map();
  const core::Point3 at{5, 2, 6};
  add_object(map, "dark", light(std::nullopt), core::PointGeometry{{0, 0, 5}}, {});
  add_object(map, "lit",
             light(1.2, {{at, core::LampColor::Red, std::nullopt},
                         {at, core::LampColor::Green, core::Arrow::UpLeft}}),
             core::LineGeometry{line({5, 1, 6}, {5, 3, 6})}, {});
  const Built built(std::move(map));
  EXPECT_FALSE(built.builder.bulbs_by_light.contains(core::ObjectId::named("dark")));
  const LineString& bulbs = built.builder.bulbs_by_light.at(core::ObjectId::named("lit"));
  const LineString& head = built.lines("lit").front();
  // dark: points 1000, 1001 and line string 1001000; lit: 1002, 1003 and 1001001; bulbs.
  EXPECT_EQ(head.id(), 1001001);
  // The bulbs' line string is numbered right after the head it belongs to, and its
  // traffic_light_id tag holds that head's id, 1001001, as text.
  EXPECT_EQ(bulbs.id(), 1001002);
  EXPECT_EQ(point_ids(built.builder, bulbs), (std::vector<PrimitiveId>{1004, 1005}));
  EXPECT_EQ(bulbs.attributes(),
            (AttributeMap{{"traffic_light_id", "1001001"}, {"type", "light_bulbs"}}));
  const LaneletPoint& first = made_point(built.builder, 1004);
  const LaneletPoint& second = made_point(built.builder, 1005);
  // A bulb without an arrow has no arrow tag at all, rather than an empty one.
  EXPECT_EQ(first.attributes(),
            (AttributeMap{{"color", "red"}, {"local_x", "5.000000"}, {"local_y", "2.000000"}}));
  EXPECT_EQ(second.attributes(), (AttributeMap{{"arrow", "up_left"},
                                                  {"color", "green"},
                                                  {"local_x", "5.000000"},
                                                  {"local_y", "2.000000"}}));
  // Two points for each light's own line string make four. The bulbs, 1004 and 1005, are not
  // entered here, so no later line can pick one up as a shared point.
  EXPECT_EQ(built.builder.points_by_position.size(), 4u);
}

TEST(Lanelet2Furniture, APointThatMakesNoStubFails) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    core::Point3 p;
    core::GeometryError error;
  };
  // Infinity is refused as a coordinate. 1e300 is finite, but neighbouring doubles there lie far
  // more than 0.01 apart, so adding the stub length changes nothing: both ends coincide and one
  // distinct point is left, hence too_few_points(1).
  for (const Case& c : {Case{{inf, 0, 0}, core::GeometryError::non_finite_coordinate()},
                        Case{{1e300, 0, 0}, core::GeometryError::too_few_points(1)}}) {
    core::Map map = coarse_map();
    add_object(map, "sign", core::TrafficSignObject{"x"}, core::PointGeometry{c.p}, {});
    // The builder is driven directly here because Built expects the step to succeed.
    Lanelet2Builder builder = new_builder(map);
    auto made = build_road_furniture(builder);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), Lanelet2Error(c.error));
  }
}

}  // namespace
}  // namespace korvane::lanelet2_export
