// The road elements of built maps: lanes, lines and edges by their markings and lanes, edges
// cut where a road passes under another, crosswalk outlines and stop signs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/description/structure_desc.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"
#include "gpudrive/gpudrive_words.hpp"
#include "gpudrive/road_elements.hpp"

namespace korvane::gpudrive {
namespace {

using namespace core;
using namespace core::fixtures;

// "type code" of every element, in order.
std::vector<std::string> kinds(const std::vector<Road>& roads) {
  std::vector<std::string> out;
  for (const Road& road : roads) {
    out.push_back(std::string(kRoadElementTypeWords.word(road.type)) + " " +
                  std::to_string(road.map_element_id));
  }
  return out;
}

std::vector<std::string> link_texts(const trace::ExportTrace& trace) {
  std::vector<std::string> out;
  for (const trace::TraceLink& link : trace.links) {
    out.push_back(link.ir.text() + " " + std::string(link.ref) + " " +
                  std::string(trace::link_rel_word(link.rel)) + " " +
                  std::string(link.role.value_or("-")));
  }
  return out;
}

std::vector<Road> elements(const Map& map, trace::ExportTrace* links = nullptr) {
  trace::ExportTrace trace;
  auto built = build_road_elements(map, trace);
  EXPECT_TRUE(built.ok()) << built.error().message();
  if (links != nullptr) *links = trace;
  return built.ok() ? built.value() : std::vector<Road>{};
}

LaneSpec marked(LaneSpec spec, BoundaryMarking marking) {
  spec.left_marking = marking;
  spec.right_marking = marking;
  return spec;
}

// A straight two-way road of two driving lanes between two lanes of `outer` type, every
// boundary marked `marking`.
Map two_way_between(LaneType outer, BoundaryMarking marking, RoadType type = RoadType::Town) {
  MapDescription d = empty_description();
  // Each side's lanes are listed outwards from the reference line.
  RoadSpec spec = straight_road({marked(lane(Direction::Backward, Side::Left), marking),
                                 marked(lane(Direction::Forward, Side::Right), marking),
                                 marked(lane(Direction::Forward, Side::Left, 2.0, outer), marking),
                                 marked(lane(Direction::Forward, Side::Right, 2.0, outer), marking)},
                                "main");
  spec.road_type = type;
  add_road(d, spec);
  return build_ok(d);
}

constexpr BoundaryMarking kSolidYellow{LineStyle::Solid, LineColor::Yellow};

TEST(GpuDriveRoadElements, TwoWayRoadWithSidewalks) {
  trace::ExportTrace trace;
  const std::vector<Road> roads = elements(two_way_between(LaneType::Sidewalk, kSolidYellow),
                                           &trace);
  EXPECT_EQ(kinds(roads), (std::vector<std::string>{"lane 2", "lane 2", "road_edge 15",
                                                    "road_line 11", "road_edge 15"}));
  for (std::uint32_t i = 0; i < roads.size(); ++i) EXPECT_EQ(roads[i].id, i);
  // The backward lane's centre line runs against the road.
  EXPECT_GT(roads[0].geometry.front().x, roads[0].geometry.back().x);
  EXPECT_LT(roads[1].geometry.front().x, roads[1].geometry.back().x);
  const std::vector<std::string> links = link_texts(trace);
  // Each edge merges a driving lane and a sidewalk, the line both driving lanes: the lane
  // with the boundary on its right first.
  EXPECT_EQ(links, (std::vector<std::string>{
                       "lane/main/0 road:0 exact -", "lane/main/1 road:1 exact -",
                       "lane/main/1 road:2 merged road_edge", "lane/main/3 road:2 merged road_edge",
                       "lane/main/0 road:3 merged road_line", "lane/main/1 road:3 merged road_line",
                       "lane/main/2 road:4 merged road_edge",
                       "lane/main/0 road:4 merged road_edge"}));
}

TEST(GpuDriveRoadElements, LinesByMarkingAndNeighbours) {
  struct Case {
    LaneType outer;
    BoundaryMarking marking;
    RoadType type;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // No marking between two driving lanes: nothing; the outer lanes are not drivable.
      {LaneType::Sidewalk, {LineStyle::None, LineColor::White}, RoadType::Town,
       {"lane 2", "lane 2", "road_edge 15", "road_edge 15"}},
      // Beside a shoulder, whatever the marking: an edge.
      {LaneType::Shoulder, {LineStyle::Broken, LineColor::White}, RoadType::Town,
       {"lane 2", "lane 2", "road_edge 15", "road_line 6", "road_edge 15"}},
      // A curb between two driving lanes is an edge of its own.
      {LaneType::Sidewalk, {LineStyle::Curbstone, LineColor::White}, RoadType::Town,
       {"lane 2", "lane 2", "road_edge 15", "road_edge 16", "road_edge 15"}},
      {LaneType::Sidewalk, {LineStyle::SolidSolid, LineColor::White}, RoadType::Motorway,
       {"lane 1", "lane 1", "road_edge 15", "road_line 8", "road_edge 15"}},
      // Biking lanes outside: lanes of code 3, and lines between them and the driving lanes.
      {LaneType::Biking, {LineStyle::BrokenSolid, LineColor::Yellow}, RoadType::Town,
       {"lane 2", "lane 2", "lane 3", "lane 3", "road_edge 15", "road_line 13", "road_line 13",
        "road_line 13", "road_edge 15"}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    const Case& c = cases[k];
    EXPECT_EQ(kinds(elements(two_way_between(c.outer, c.marking, c.type))), c.expected);
  }
}

// A road along +x under a bridge carrying a road along +y at x = 100.
Map road_under_bridge() {
  MapDescription d = empty_description();
  const BoundaryMarking solid{LineStyle::Solid, LineColor::White};
  const std::vector<LaneSpec> lanes = {marked(lane(Direction::Backward, Side::Left), solid),
                                       marked(lane(Direction::Forward, Side::Right), solid)};
  add_road(d, straight_road(lanes, "low", 200));
  RoadSpec high = named_road(Curve{Line3{{100, -100, 8}, {100, 100, 8}}}, lanes, "high");
  add_road(d, high);
  auto added = add_structure(d, bridge_over({{RoadId("road/high"), 90, 110}}));
  KORVANE_ASSERT(added.ok(), "the bridge is accepted");
  return build_ok(d);
}

TEST(GpuDriveRoadElements, EdgesAreCutWhereARoadCrosses) {
  const Map map = road_under_bridge();
  ASSERT_EQ(map.grade_separations.size(), 1u);
  const std::vector<Road> roads = elements(map);
  // Four lanes, then each road's edge, line, edge: every edge cut in two round the other road.
  EXPECT_EQ(kinds(roads), (std::vector<std::string>{
                              "lane 2", "lane 2", "lane 2", "lane 2",
                              "road_edge 15", "road_edge 15", "road_line 7", "road_edge 15",
                              "road_edge 15", "road_edge 15", "road_edge 15", "road_line 7",
                              "road_edge 15", "road_edge 15"}));
  // The lower road's first edge (y = -3.5) stops 30.5 m before the upper road's surface.
  const Road& before = roads[4];
  const Road& after = roads[5];
  EXPECT_EQ(before.geometry.front().x, 0.0);
  EXPECT_NEAR(before.geometry.back().x, 100 - 3.5 - 0.5, 1e-9);
  EXPECT_NEAR(after.geometry.front().x, 100 + 3.5 + 0.5, 1e-9);
  EXPECT_EQ(after.geometry.back().x, 200.0);
  EXPECT_EQ(after.id, before.id + 1);
  // Its centre line is whole.
  EXPECT_EQ(roads[6].geometry.front().x, 0.0);
  EXPECT_EQ(roads[6].geometry.back().x, 200.0);
}

TEST(GpuDriveRoadElements, WaterAndJunctionConnectorsCutNothingAndDrawNoEdges) {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  const RoadId link = add_two_way_road(map, "link", {0, 10, 0}, {100, 10, 0});
  road_of(map, link).junction = JunctionId("junction/j");
  lane_of(map, a, 0).left_marking = lane_of(map, a, 1).left_marking = kSolidYellow;
  GradeSeparation over_water;
  over_water.id = GradeSeparationId("separation/a/water");
  over_water.over = RoadSpan{a, 40, 60};
  over_water.under = LandCoverId("landcover/river");
  map.grade_separations.insert(over_water.id, over_water);
  // The connector's lanes are lanes; it has no lines or edges. The separation cuts nothing.
  EXPECT_EQ(kinds(elements(map)), (std::vector<std::string>{"lane 2", "lane 2", "lane 2",
                                                            "lane 2", "road_edge 15",
                                                            "road_line 11", "road_edge 15"}));
}

TEST(GpuDriveRoadElements, CrosswalkBandsAndStopSigns) {
  Map map;
  const auto add = [&](const char* id, ObjectKind kind, ObjectGeometry geometry) {
    map.objects.insert(ObjectId(id), MapObject{ObjectId(id), std::move(kind), std::move(geometry), {}});
  };
  // Straight lines sample at their ends only; these polylines have a vertex every 2 m.
  add("object/walk", CrosswalkObject{},
      BandGeometry{Curve{Polyline3{{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}}},
                   Curve{Polyline3{{{0, 3, 0}, {2, 3, 0}, {4, 3, 0}}}}});
  add("object/line_walk", CrosswalkObject{}, LineGeometry{Curve{Line3{{0, 0, 0}, {4, 0, 0}}}});
  add("object/stop", TrafficSignObject{" Stop_Sign "}, PointGeometry{{5, 6, 1}});
  add("object/yield", TrafficSignObject{"yield"}, PointGeometry{{5, 6, 1}});
  add("object/r1", TrafficSignObject{"R1 1"}, LineGeometry{Curve{Line3{{0, 0, 0}, {2, 4, 0}}}});
  trace::ExportTrace trace;
  const std::vector<Road> roads = elements(map, &trace);
  ASSERT_EQ(kinds(roads),
            (std::vector<std::string>{"crosswalk 18", "stop_sign 17", "stop_sign 17"}));
  EXPECT_EQ(roads[0].geometry, (std::vector<Vector2>{{0, 0}, {2, 0}, {4, 0}, {4, 3}, {2, 3}, {0, 3}}));
  EXPECT_EQ(roads[1].geometry, (std::vector<Vector2>{{5, 6}}));
  EXPECT_EQ(roads[2].geometry, (std::vector<Vector2>{{1, 2}}));
  EXPECT_EQ(link_texts(trace), (std::vector<std::string>{"object/walk road:0 exact -",
                                                         "object/stop road:1 exact -",
                                                         "object/r1 road:2 exact -"}));
  EXPECT_TRUE(elements(Map{}).empty());
}

TEST(GpuDriveRoadElements, AKernelFailureIsSaidOfLaneRoadAndStations) {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  lane_of(map, a, 1).centerline = Curve{Polyline3{{{0, -1.75, 0}}}};
  trace::ExportTrace trace;
  const auto refused = build_road_elements(map, trace);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "lane/a/1 on road/a from station 0 to 100: " +
                GeometryError::too_few_points(1).message());
}

TEST(GpuDriveRoadElements, StopSignCodes) {
  for (const char* code : {"STOP", " Stop_Sign ", "R1 1", "r1_1", "206", "stop", "\u00a0stop"}) {
    EXPECT_TRUE(is_stop_sign_code(code)) << code;
  }
  for (const char* code : {"r1-1a", "yield", "", "2060", "st op", "R1-2"}) {
    EXPECT_FALSE(is_stop_sign_code(code)) << code;
  }
}

TEST(GpuDriveRoadElements, CutAtOutlines) {
  const std::vector<std::vector<Vector2>> square = {{{4, -1}, {6, -1}, {6, 1}, {4, 1}}};
  const std::vector<Vector2> line = {{0, 0}, {5, 0}, {10, 0}};
  EXPECT_EQ(cut_at_outlines(line, square),
            (std::vector<std::vector<Vector2>>{{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}}));
  // Wholly inside: nothing; outside: the line as it is.
  EXPECT_TRUE(cut_at_outlines(std::vector<Vector2>{{4.5, 0}, {5.5, 0}}, square).empty());
  EXPECT_EQ(cut_at_outlines(std::vector<Vector2>{{0, 5}, {3, 5}, {9, 5}}, square),
            (std::vector<std::vector<Vector2>>{{{0, 5}, {3, 5}, {9, 5}}}));
  // An outline of one point contains nothing and cuts nowhere.
  EXPECT_EQ(cut_at_outlines(line, std::vector<std::vector<Vector2>>{{{5, 0}}}),
            (std::vector<std::vector<Vector2>>{{{0, 0}, {5, 0}, {10, 0}}}));
}

}  // namespace
}  // namespace korvane::gpudrive
