// The checks of the lists that tie roads, lanes, objects, rules, junctions and connections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;
using Strings = std::vector<std::string>;

// A plain road from the fixture brings no issue of its own, so each issue expected in the tests
// below comes from what that test changes.
TEST(ValidateLists, StraightTwoWayRoadHasNoIssues) {
  Map map;
  add_two_way_road(map, "main", {0, 0, 0}, {80, 0, 0});
  EXPECT_EQ(validate(map), Strings{});
}

// The road already lists lane 1 once, so the two pushes make three listings. The first counts as
// the original and each further one is an issue, which gives the same sentence twice.
TEST(ValidateLists, LaneListedTwiceIsReportedOnceAtItsSecondListing) {
  Map map;
  const RoadId road = add_two_way_road(map, "main", {0, 0, 0}, {80, 0, 0});
  road_of(map, road).lanes.push_back(lane_id(road, 1));
  road_of(map, road).lanes.push_back(lane_id(road, 1));
  EXPECT_EQ(validate(map), (Strings{"duplicate identifier: lane/main/1",
                                    "duplicate identifier: lane/main/1"}));
}

TEST(ValidateLists, LaneListedByAnotherRoadIsReportedInStepsThreeAndFour) {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {80, 0, 0});
  const RoadId b = add_two_way_road(map, "b", {0, 50, 0}, {80, 50, 0});
  // Road b lists a's lane 1, which names a; a no longer lists it.
  road_of(map, a).lanes = {lane_id(a, 0)};
  road_of(map, b).lanes.push_back(lane_id(a, 1));
  // The mismatch is found from both sides: step 3 walks road b's list and meets a lane that names
  // a, and step 4 walks the lanes and finds that a does not list this one. Both write the same
  // sentence, so the vector holds it twice.
  EXPECT_EQ(validate(map), (Strings{"lane lane/a/1 claims road road/a, which does not list it",
                                    "lane lane/a/1 claims road road/a, which does not list it"}));
}

TEST(ValidateLists, MissingLanesRoadsAndJunctions) {
  Map map;
  const RoadId road = add_two_way_road(map, "main", {0, 0, 0}, {80, 0, 0});
  road_of(map, road).lanes.push_back(LaneId("lane/main/7"));
  road_of(map, road).junction = JunctionId("junction/gone");
  lane_of(map, road, 0).road = RoadId("road/gone");
  // Lane 0 comes off the list because it now names another road. What remains for step 4 is its
  // reference to a road that does not exist, without a second issue about the road's own list.
  road_of(map, road).lanes.erase(road_of(map, road).lanes.begin());

  // The sign names one lane that exists and one that does not. Only lane/x/0 may be reported, so a
  // good entry beside a missing one stays silent; the right-of-way rule below is built the same
  // way.
  MapObject sign{ObjectId("object/sign"), TrafficSignObject{"206"}, PointGeometry{},
                 {lane_id(road, 1), LaneId("lane/x/0")}};
  map.objects.insert(sign.id, sign);
  map.rules.push_back(RightOfWayRule{{lane_id(road, 1)}, {LaneId("lane/y/0")}, std::nullopt});
  map.rules.push_back(SpeedLimitRule{SpeedLimit{10}, {LaneId("lane/z/0")}});

  const Strings issues = validate(map);
  const Strings expected = {
      // step 3
      "road/main refers to missing lane lane/main/7",
      "road/main refers to missing junction junction/gone",
      // step 4
      "lane/main/0 refers to missing road road/gone",
      // step 5
      "object/sign refers to missing lane lane/x/0",
      // step 6
      "rule right_of_way refers to missing lane lane/y/0",
      "rule speed_limit refers to missing lane lane/z/0",
  };
  EXPECT_EQ(issues, expected);
}

TEST(ValidateLists, JunctionListsAndConnectionRoads) {
  Map map;
  const RoadId a = add_two_way_road(map, "a", {0, 0, 0}, {80, 0, 0});
  const RoadId b = add_two_way_road(map, "b", {0, 50, 0}, {80, 50, 0});
  const RoadId c = add_two_way_road(map, "c", {0, 90, 0}, {80, 90, 0});
  const JunctionId j("junction/j");
  // Road b both names the junction and is among its connectors, so it is the consistent case. Road
  // c is a connector without this back reference and is reported. Road a is only incoming and
  // needs none.
  road_of(map, b).junction = j;
  map.junctions.insert(j, Junction{j, std::nullopt, {a, RoadId("road/gone")},
                                   {b, c, RoadId("road/lost")}, std::nullopt});
  // a's forward lane into c's: c is listed as a connector but belongs to no junction; and a
  // connection from b into a road the junction does not list.
  const RoadId d = add_two_way_road(map, "d", {0, 130, 0}, {80, 130, 0});
  // One end of this connection is on b, which the junction lists, and the other on d, which it
  // does not. The issue names d alone.
  LaneConnection into_d = connection(lane_id(b, 1), End::End, lane_id(d, 1), End::Start, j);
  add_connection(map, into_d);

  Strings issues = validate(map);
  // Geometry issues of the connection (its lanes are far apart) come first, in step 10.
  const Strings tail(issues.end() - 4, issues.end());
  EXPECT_EQ(tail, (Strings{
                      "junction/j refers to missing road road/gone",
                      "junction/j refers to missing road road/lost",
                      "junction junction/j: road road/c is listed as a connector but does not "
                      "belong to it",
                      "junction junction/j: connection connection/j/b_1/d_1 uses road road/d, "
                      "which the junction does not list",
                  }));
}

// With 40 incoming roads, a listed road must be found at either end of a long list, r0 being the
// first and r39 the last, and a road that is not on it must still be reported.
TEST(ValidateLists, LongJunctionListsAreSearchedToo) {
  Map map;
  const JunctionId j("junction/big");
  Junction junction{j, std::nullopt, {}, {}, std::nullopt};
  for (int i = 0; i < 40; ++i) {
    std::string name = "r";
    name += std::to_string(i);
    const RoadId r = add_two_way_road(map, name, {0, 10.0 * i, 0}, {50, 10.0 * i, 0});
    junction.incoming_roads.push_back(r);
  }
  const RoadId outside = add_two_way_road(map, "outside", {50, 0, 0}, {90, 0, 0});
  map.junctions.insert(j, junction);
  // The outside road starts at (50, 0), where r0 ends, and the two links name each other. The
  // connection between them is therefore at fault only in using a road the junction does not list.
  road_of(map, RoadId("road/r0")).link.successor = RoadEndpoint{outside, End::Start};
  road_of(map, outside).link.predecessor = RoadEndpoint{RoadId("road/r0"), End::End};
  add_connection(map, connection(lane_id(RoadId("road/r0"), 1), End::End, lane_id(outside, 1),
                                 End::Start, j));
  // Joining r39 to itself end to end is odd geometry and may bring other issues. It is here only
  // to make the search reach the last road of the list, so the loop at the end looks just for the
  // "uses" sentence.
  add_connection(map, connection(lane_id(RoadId("road/r39"), 1), End::End,
                                 lane_id(RoadId("road/r39"), 1), End::End, j));
  const Strings issues = validate(map);
  // back() needs a non-empty vector, so the test stops here if there are no issues. The issue
  // about the outside road is expected last, after those of the geometry.
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues.back(),
            "junction junction/big: connection connection/big/r0_1/outside_1 uses road "
            "road/outside, which the junction does not list");
  for (const std::string& issue : issues) EXPECT_EQ(issue.find("r39_1/r39_1 uses"), std::string::npos);
}

}  // namespace
}  // namespace korvane::core
