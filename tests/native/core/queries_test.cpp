/*
 * Checks the queries over a map: which lanes follow which, what lanes a road, a section or a rule
 * names, where a junction's centre lies and at which stations a road is sampled. Small helpers
 * make roads, lanes and connections; a test puts them on a map of its own, calls a query and
 * compares the answer with exact or near values. The parts refer to one another by id, so a road
 * can list a lane that is not on the map, and insertion order shows in some answers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/ids/names.hpp"
#include "core/map/queries.hpp"
#include "core/map/route_refusal.hpp"

using namespace korvane::core;

namespace {

const LaneId A("lane/a/0"), B("lane/b/0"), C("lane/c/0");

// Joins the end of `from` to the start of `to`. Successors and connection indices follow the order
// of these calls, so reordering them in a test changes what it expects.
void connect(Map& map, const LaneId& from, const LaneId& to) {
  const ConnectionId id = connection_id(std::nullopt, from, to);
  (void)map.connections.insert(
      id, LaneConnection{id, LaneEndpoint{from, End::End}, LaneEndpoint{to, End::Start}, {}});
}

Road road(const char* id, Point3 from, Point3 to) {
  Road r;
  r.id = RoadId(id);
  r.reference_line = Curve{Line3{from, to}};
  return r;
}

void insert(Map& map, Road r) {
  // The id is copied before the road is moved. Passing r.id and std::move(r) in one call would
  // leave it open which argument is read first.
  const RoadId id = r.id;
  (void)map.roads.insert(id, std::move(r));
}

// Returns the lane without putting it on a map, so that a test can first change its width or
// height.
Lane lane(const char* id, Side side) {
  Lane l;
  l.id = LaneId(id);
  l.side = side;
  l.width = WidthProfile{{WidthKnot{0, 3}}, Taper::Linear};
  return l;
}

}  // namespace

TEST(LaneTopology, SuccessorsAndRoutes) {
  Map map;
  connect(map, A, B);
  connect(map, A, C);
  connect(map, B, A);
  EXPECT_EQ(successors(map, A), (std::vector<LaneId>{B, C}));
  const auto into_a = connections_to(map, A);
  ASSERT_EQ(into_a.size(), 1u);
  // Index 2 is the third connection made, B to A.
  EXPECT_EQ(into_a[0], &map.connections[2]);
  EXPECT_EQ(connections_from(map, A).size(), 2u);
  // The route takes the first successor and stops before a lane it already holds: A goes on to B,
  // and B leads back to A. C has no successor, and a lane unknown to the map still yields a route
  // of itself.
  EXPECT_EQ(lane_route(map, A), (std::vector<LaneId>{A, B}));
  EXPECT_EQ(lane_route(map, C), (std::vector<LaneId>{C}));
  EXPECT_EQ(lane_route(map, LaneId("lane/nowhere/0")), (std::vector<LaneId>{LaneId("lane/nowhere/0")}));

  Map loop;
  connect(loop, A, B);
  connect(loop, B, B);
  // B follows itself here, so a loop that does not pass through the starting lane has to end the
  // route too.
  EXPECT_EQ(lane_route(loop, A), (std::vector<LaneId>{A, B}));
}

TEST(LaneTopology, RouteRefusals) {
  Map map;
  (void)map.lanes.insert(A, lane("lane/a/0", Side::Right));
  (void)map.lanes.insert(B, lane("lane/b/0", Side::Right));
  const struct {
    std::vector<LaneId> route;
    std::optional<std::string> refusal;
  } cases[] = {
      {{}, "the route is empty"},
      {{A, B, A}, std::nullopt},
      {{A, C, LaneId("lane/d/0")}, "lane/c/0 is not a lane of this map"},
  };
  // The map has no connections, yet A, B, A passes: neither a missing link nor a repeated lane is
  // refused. In the last case C and lane/d/0 are both unknown, and the refusal names the first.
  for (const auto& c : cases) EXPECT_EQ(route_refusal(map, c.route), c.refusal);
}

TEST(RoadLanes, SkipUnknownsAndSections) {
  Map map;
  Road r = road("road/a", {0, 0, 0}, {10, 0, 0});
  // lane/a/9 is listed by the road but not put on the map, so road_lanes passes over it and
  // lane/a/1 becomes the second lane.
  r.lanes = {LaneId("lane/a/0"), LaneId("lane/a/9"), LaneId("lane/a/1")};
  r.sections = {CrossSection{0, {LaneId("lane/a/0")}}, CrossSection{5, {LaneId("lane/a/1")}}};
  insert(map, r);
  (void)map.lanes.insert(LaneId("lane/a/0"), lane("lane/a/0", Side::Left));
  (void)map.lanes.insert(LaneId("lane/a/1"), lane("lane/a/1", Side::Right));
  const auto all = road_lanes(map, RoadId("road/a"));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->id, LaneId("lane/a/1"));
  // The last argument is the section's index, not a station: 1 picks the section that starts at 5,
  // and 2 is past the last one and gives no lanes.
  EXPECT_EQ(section_lanes(map, RoadId("road/a"), 1).front()->id, LaneId("lane/a/1"));
  EXPECT_TRUE(section_lanes(map, RoadId("road/a"), 2).empty());
  EXPECT_TRUE(section_lanes(map, RoadId("road/x"), 0).empty());
  EXPECT_TRUE(road_lanes(map, RoadId("road/x")).empty());
  EXPECT_TRUE(building_parts_of(map, BuildingId("building/x")).empty());
}

TEST(Rules, LanesKeepDuplicates) {
  const LaneId l1("lane/a/0"), l2("lane/a/1");
  // The rule's lists are joined in order, {l1} then {l2, l1}, and l1 is kept both times.
  EXPECT_EQ(rule_lanes(Rule{RightOfWayRule{{l1}, {l2, l1}, {}}}),
            (std::vector<LaneId>{l1, l2, l1}));
  EXPECT_EQ(rule_lanes(Rule{TrafficLightRule{{}, {}, {l2}}}), (std::vector<LaneId>{l2}));
}

TEST(Rules, GroupLanesByObject) {
  Map map;
  const LaneId l1("lane/a/0"), l2("lane/a/1"), l3("lane/a/2");
  const ObjectId t1("object/trafficlight/a_1/end"), t2("object/trafficlight/a_0/end");
  (void)map.objects.insert(t1, MapObject{t1, TrafficLightObject{}, PointGeometry{}, {l2}});
  (void)map.objects.insert(t2, MapObject{t2, TrafficLightObject{}, PointGeometry{}, {l1, l2}});
  const std::vector<LaneId> lanes{l1, l2, l3};
  // A lane goes to the first requested object that lists it. Both objects list l2, but t1 is asked
  // for first, so t2 is left with l1; l3, which neither lists, goes to the group without an
  // object.
  EXPECT_EQ(group_lanes_by_object(map, std::vector<ObjectId>{t1, t2}, lanes),
            (std::vector<LaneGroup>{{t1, {l2}}, {t2, {l1}}, {std::nullopt, {l3}}}));
  const ObjectId missing("object/trafficlight/x/end");
  // An object that is not on the map gets no group here, and t2 now has l2 as well, since nothing
  // before it took that lane.
  EXPECT_EQ(group_lanes_by_object(map, std::vector<ObjectId>{missing, t2}, lanes),
            (std::vector<LaneGroup>{{t2, {l1, l2}}, {std::nullopt, {l3}}}));
  const ObjectId t9("object/t9");
  // t9 is not on the map either, but it is the one object asked for, and the lanes all go to it.
  EXPECT_EQ(group_lanes_by_object(map, std::vector<ObjectId>{t9}, lanes),
            (std::vector<LaneGroup>{{t9, lanes}}));
  EXPECT_EQ(group_lanes_by_object(map, {}, lanes),
            (std::vector<LaneGroup>{{std::nullopt, lanes}}));
  // Without lanes there are no groups, not even an empty one for t1.
  EXPECT_TRUE(group_lanes_by_object(map, std::vector<ObjectId>{t1}, {}).empty());
}

TEST(Lanes, EdgeHeights) {
  Lane left = lane("lane/a/0", Side::Left);
  left.height = LaneHeight{{HeightKnot{0, 0, 0.15}}};
  Lane right = left;
  right.side = Side::Right;
  // The one knot, at station 0, still holds at station 3. Its two heights are ordered by side:
  // 0.15 comes first for the left lane and second for the right.
  EXPECT_EQ(edge_heights(left, 3), (EdgeHeights{0.15, 0}));
  EXPECT_EQ(edge_heights(right, 3), (EdgeHeights{0, 0.15}));
}

TEST(Junctions, Centre) {
  const JunctionId j("junction/j");
  Map map;
  Road east = road("road/e", {-50, 0, 1}, {-10, 0, 1});
  east.link.successor = j;
  Road north = road("road/n", {0, -50, 3}, {0, -10, 3});
  north.link.successor = j;
  insert(map, east);
  insert(map, north);
  // The approaches run along y = 0 and x = 0, so their lines cross at the origin. The height is
  // the mean of the two road ends, (1 + 3) / 2 = 2.
  const auto centre = junction_centre(map.roads, j);
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 0, 1e-12);
  EXPECT_NEAR(centre->y, 0, 1e-12);
  EXPECT_DOUBLE_EQ(centre->z, 2);
  EXPECT_FALSE(junction_centre(map.roads, JunctionId("junction/other")).has_value());

  // Parallel approaches: the mean of their ends.
  Map parallel;
  Road a = road("road/a", {-50, 0, 0}, {-10, 0, 0});
  a.link.successor = j;
  Road b = road("road/b", {-50, 4, 0}, {-10, 4, 0});
  b.link.successor = j;
  // A road that belongs to the junction is not an approach. Counting its start, (-10, 0, 0), would
  // pull the mean's y from 2 down to 4/3.
  Road inside = road("road/in", {-10, 0, 0}, {10, 0, 0});
  inside.junction = j;
  inside.link.predecessor = j;
  insert(parallel, a);
  insert(parallel, b);
  insert(parallel, inside);
  EXPECT_EQ(junction_centre(parallel.roads, j), (Point3{-10, 2, 0}));

  // A lane split: one road arrives, two leave almost side by side (1e-4 rad apart). Their
  // lines meet some 40 km away; the centre is the mean of the ends instead.
  const JunctionId split("junction/split");
  Map fork;
  // A successor link puts the road's end at the junction, a predecessor link its start. The ends
  // here are (0, 0), (0, 2) and (0, -2), whose mean is the origin.
  Road in = road("road/in", {-50, 0, 0}, {0, 0, 0});
  in.link.successor = split;
  Road left = road("road/l", {0, 2, 0}, {50, 2.005, 0});
  left.link.predecessor = split;
  Road right = road("road/r", {0, -2, 0}, {50, -2, 0});
  right.link.predecessor = split;
  for (const Road& r : {in, left, right}) insert(fork, r);
  EXPECT_EQ(junction_centre(fork.roads, split), (Point3{0, 0, 0}));

  // All at once, the same points; a road end without a direction gives its junction none.
  const JunctionId k("junction/k");
  Road degenerate = road("road/d", {5, 5, 0}, {5, 5, 0});
  degenerate.link.predecessor = k;
  insert(parallel, degenerate);
  EXPECT_EQ(junction_centre(parallel.roads, k), std::nullopt);
  // A junction without a centre keeps its entry, with nullopt as the value, rather than dropping
  // out of the result.
  const std::unordered_map<JunctionId, std::optional<Point3>> both = {
      {j, Point3{-10, 2, 0}}, {k, std::nullopt}};
  EXPECT_EQ(junction_centres(parallel.roads), both);
  EXPECT_EQ(junction_centres(map.roads).at(j), junction_centre(map.roads, j));
}

TEST(RoadSamples, StationsWhereLanesChange) {
  Map map;
  map.metadata.sampling.max_segment_length = 2;
  Road r = road("road/a", {0, 0, 0}, {20, 0, 0});
  r.lanes = {LaneId("lane/a/0")};
  r.sections = {CrossSection{0, r.lanes}};
  insert(map, r);
  Lane taper = lane("lane/a/0", Side::Left);
  // The width changes between 10 and 15, and only that stretch is subdivided: 5 m at no more than
  // 2 m a step takes three steps of 1.667. The straight, constant stretches before and after add
  // just their ends, which makes six stations.
  taper.width = WidthProfile{{WidthKnot{10, 3}, WidthKnot{15, 4}}, Taper::Linear};
  (void)map.lanes.insert(taper.id, taper);
  auto samples = road_samples(map, RoadId("road/a"));
  ASSERT_TRUE(samples.ok());
  std::vector<double> stations;
  for (const CurveSample& s : *samples) stations.push_back(s.station);
  ASSERT_EQ(stations.size(), 6u);
  EXPECT_EQ(stations[0], 0);
  EXPECT_EQ(stations[1], 10);
  EXPECT_NEAR(stations[2], 11.666666666666666, 1e-12);
  EXPECT_NEAR(stations[3], 13.333333333333334, 1e-12);
  EXPECT_EQ(stations[4], 15);
  EXPECT_EQ(stations[5], 20);
  // An unknown road is a success with no samples, not an error.
  EXPECT_TRUE(road_samples(map, RoadId("road/x"))->empty());
}

// A width knot far past the road's end is trimmed to the road, as the build trims it, and a
// knot far before its start costs no more than one near it.
TEST(RoadSamples, WidthKnotsFarOffTheRoadAreTrimmed) {
  for (const WidthProfile& width :
       {WidthProfile{{WidthKnot{10, 3}, WidthKnot{1e12, 4}}, Taper::Linear},
        WidthProfile{{WidthKnot{-1e17, 3}, WidthKnot{0, 4}}, Taper::Linear}}) {
    Map map;
    map.metadata.sampling.max_segment_length = 2;
    Road r = road("road/a", {0, 0, 0}, {20, 0, 0});
    r.lanes = {LaneId("lane/a/0")};
    r.sections = {CrossSection{0, r.lanes}};
    insert(map, r);
    Lane far = lane("lane/a/0", Side::Left);
    far.width = width;
    (void)map.lanes.insert(far.id, far);
    auto samples = road_samples(map, RoadId("road/a"));
    ASSERT_TRUE(samples.ok()) << samples.error().message();
    // Even the whole road at 2 m a step needs only 20 / 2 + 1 = 11 samples. Stepping out to 1e12,
    // or in from -1e17, would go far past this bound.
    EXPECT_LE(samples->size(), 12u);
    EXPECT_EQ(samples->back().station, 20);
  }
}
