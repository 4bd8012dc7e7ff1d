/*
 * Checks which lanes get joined by a connection, and at which of their ends: between neighbouring
 * sections of one road, through direct calls to add_lane_connection, and from the connections
 * listed in a description. Most cases fill a MapDescription, run the whole build and read
 * map.connections; the case of a repeated pair drives a MapBuilder itself so that it can compare
 * the returned ids. The expected values rest on lane indices that keep counting from one section
 * into the next, and on the lanes' directions. The last cases cover how junctions are carried over
 * and what a refused build reports.
 */
#include "core/builder/layout/lane_connections.hpp"

#include <gtest/gtest.h>

#include "fixtures/builds.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;

// The end is told by station along the road, not by travel: a forward lane is left at End::End, a
// backward lane at End::Start.
LaneEndpoint at(const RoadId& road, std::uint64_t index, End end) {
  return LaneEndpoint{lane_id(road, index), end};
}

TEST(SectionLinks, AddedLaneGetsNoConnectionFromTheSectionBefore) {
  MapDescription description = new_map_description(MapMetadata{});
  // Section 0 holds lanes 0 and 1, so the lanes here are 2, 3 and 4. The added one is lane 3, the
  // outer right lane, and it must appear in neither connection.
  SectionSpec wider{{lane(Direction::Forward, Side::Right),
                     lane(Direction::Forward, Side::Right),
                     lane(Direction::Backward, Side::Left)},
                    40};
  const RoadId r = add_road(description, sectioned_road({{two_way(), 0}, wider}, "r"));
  const Map map = build_ok(description);
  ASSERT_EQ(map.connections.size(), 2u);
  const LaneConnection& forward = map.connections[0];
  EXPECT_EQ(forward.id.text(), "connection/r_0/r_2");
  EXPECT_EQ(forward.from, at(r, 0, End::End));
  EXPECT_EQ(forward.to, at(r, 2, End::Start));
  EXPECT_EQ(forward.junction, std::nullopt);
  // Backward traffic reaches the later section first, so this connection runs from lane 4, left at
  // its start, to lane 1, entered at its end.
  const LaneConnection& backward = map.connections[1];
  EXPECT_EQ(backward.id.text(), "connection/r_4/r_1");
  EXPECT_EQ(backward.from, at(r, 4, End::Start));
  EXPECT_EQ(backward.to, at(r, 1, End::End));
}

TEST(SectionLinks, InnerBoundariesMustMeetWithinAMillimetre) {
  // The outer right lane's inner boundary is the inner lane's outer one.
  struct Case {
    double inner_width_after;
    bool outer_lanes_linked;
  };
  // Before the change the outer lane's inner boundary lies 3.5 from the reference line. Afterwards
  // it lies at the inner lane's new width: 3.5005 is off by 0.0005 and still links, 3.502 is off
  // by 0.002 and does not.
  for (const Case& c : {Case{3.5, true}, Case{3.5005, true}, Case{3.502, false}}) {
    MapDescription description = new_map_description(MapMetadata{});
    const std::vector<LaneSpec> before{lane(Direction::Forward, Side::Right),
                                       lane(Direction::Forward, Side::Right)};
    const std::vector<LaneSpec> after{
        lane(Direction::Forward, Side::Right, c.inner_width_after),
        lane(Direction::Forward, Side::Right)};
    const RoadId r = add_road(description, sectioned_road({{before, 0}, {after, 50}}, "r"));
    const Map map = build_ok(description);
    // The inner lanes both start at the reference line, so they link in every case even though
    // their outer boundaries move apart.
    EXPECT_TRUE(map.connections.contains(ConnectionId("connection/r_0/r_2")));
    EXPECT_EQ(map.connections.contains(ConnectionId("connection/r_1/r_3")), c.outer_lanes_linked)
        << c.inner_width_after;
    (void)r;
  }
}

TEST(SectionLinks, LanesDifferingInTypeOrDirectionAreNotLinked) {
  MapDescription description = new_map_description(MapMetadata{});
  // Each lane fails on one property: lane 2 matches lane 0 in side and direction but is a
  // shoulder, and lane 3 is on lane 1's side but runs the other way.
  const std::vector<LaneSpec> after{
      lane(Direction::Forward, Side::Right, 3.5, LaneType::Shoulder),
      lane(Direction::Forward, Side::Left)};
  add_road(description, sectioned_road({{two_way(), 0}, {after, 50}}, "r"));
  EXPECT_EQ(build_ok(description).connections.size(), 0u);
}

TEST(AddLaneConnection, SamePairTwiceKeepsTheFirst) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId r = add_road(description, straight_road(two_way(), "r"));
  MapBuilder builder = start_builder(description, Map(description.metadata));
  auto first = add_lane_connection(builder, std::nullopt, at(r, 0, End::End), at(r, 1, End::Start));
  // The same lanes with the ends swapped. The id is made of the lanes and the junction, not of the
  // ends, so this call succeeds with the first one's id, adds nothing, and leaves the stored from
  // end at End::End.
  auto second = add_lane_connection(builder, std::nullopt, at(r, 0, End::Start), at(r, 1, End::End));
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(first->text(), "connection/r_0/r_1");
  ASSERT_EQ(builder.map.connections.size(), 1u);
  EXPECT_EQ(builder.map.connections[0].from.end, End::End);
  // Through a junction it is another connection.
  auto through = add_lane_connection(builder, JunctionId("junction/j"), at(r, 0, End::End),
                                     at(r, 1, End::Start));
  EXPECT_EQ(through->text(), "connection/j/r_0/r_1");
  EXPECT_EQ(builder.map.connections.size(), 2u);
}

// Each road has lane 0 forward and lane 1 backward. Nothing links the two roads by itself, so the
// map's connections are just those that a test lists.
MapDescription two_roads() {
  MapDescription description = new_map_description(MapMetadata{});
  add_road(description, straight_road(two_way(), "a"));
  add_road(description, straight_road(two_way(), "b", 100, 0, 20));
  return description;
}

TEST(BuildConnections, DirectConnectionsRunFromWhereTrafficLeavesToWhereItEnters) {
  MapDescription description = two_roads();
  const RoadId a("road/a");
  const RoadId b("road/b");
  // The fourth entry repeats the first pair and is dropped without an error, which leaves three
  // connections in list order. The entries name only lanes; the ends expected below follow from
  // each lane's direction.
  description.connections = {ConnectionSpec{LaneRef{a, 0}, LaneRef{b, 0}, {}, {}},
                             ConnectionSpec{LaneRef{a, 1}, LaneRef{b, 0}, {}, {}},
                             ConnectionSpec{LaneRef{a, 0}, LaneRef{b, 1}, {}, {}},
                             ConnectionSpec{LaneRef{a, 0}, LaneRef{b, 0}, {}, {}}};
  const Map map = build_ok(description);
  ASSERT_EQ(map.connections.size(), 3u);
  EXPECT_EQ(map.connections[0].from, at(a, 0, End::End));    // forward to forward
  EXPECT_EQ(map.connections[0].to, at(b, 0, End::Start));
  EXPECT_EQ(map.connections[1].from, at(a, 1, End::Start));  // backward to forward
  EXPECT_EQ(map.connections[1].to, at(b, 0, End::Start));
  EXPECT_EQ(map.connections[2].from, at(a, 0, End::End));    // forward to backward
  EXPECT_EQ(map.connections[2].to, at(b, 1, End::End));
}

TEST(BuildConnections, JunctionsAreCopiedIntoTheMap) {
  MapDescription description = two_roads();
  const JunctionId j = description.add_junction(std::string("x"));
  // Edited in place after add_junction, so the build has to take the junction as it stands in the
  // description and not as it was first added.
  description.junctions[0].incoming_roads = {RoadId("road/a")};
  const Map map = build_ok(description);
  ASSERT_EQ(map.junctions.size(), 1u);
  const Junction& junction = *map.junctions.get(j);
  EXPECT_EQ(junction.name, std::optional<std::string>("x"));
  EXPECT_EQ(junction.incoming_roads, std::vector<RoadId>{RoadId("road/a")});
}

TEST(BuildConnections, RefusalsNameWhatIsWrong) {
  struct Case {
    const char* what;
    void (*edit)(MapDescription&);
    const char* message;
  };
  // The edits are lambdas without captures, which convert to the plain function pointer in Case.
  const Case cases[] = {
      {"junction listed twice",
       [](MapDescription& d) {
         d.add_junction(std::string("x"));
         // Pushed straight into the vector, so the repeated id is met by build_map and not by
         // add_junction.
         d.junctions.push_back(d.junctions.front());
       },
       "duplicate identifier: junction/x"},
      {"lane past the road's last",
       [](MapDescription& d) {
         d.connections.push_back(
             ConnectionSpec{LaneRef{RoadId("road/a"), 5}, LaneRef{RoadId("road/b"), 0}, {}, {}});
       },
       "no such lane: lane/a/5"},
      {"to lane checked after the from lane",
       [](MapDescription& d) {
         // Lane 0 of road a exists, so the check moves on to the to lane. Index 2 is one past road
         // b's lanes 0 and 1.
         d.connections.push_back(ConnectionSpec{LaneRef{RoadId("road/a"), 0},
                                                LaneRef{RoadId("road/b"), 2}, {}, {}});
       },
       "no such lane: lane/b/2"},
  };
  for (const Case& c : cases) {
    MapDescription description = two_roads();
    c.edit(description);
    const auto built = build_map(description);
    // Fatal, because the next line reads the error, which only a failed build has.
    ASSERT_FALSE(built.ok()) << c.what;
    EXPECT_EQ(built.error().message(), c.message) << c.what;
  }
}

}  // namespace
}  // namespace korvane::core
