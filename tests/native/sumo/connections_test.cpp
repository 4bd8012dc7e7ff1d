// The connection search and registry: ways through connector lanes, via shapes, footway
// pairs filed by node, merging, and lanes freed of their blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"
#include "sumo/connection_registry.hpp"
#include "sumo/connection_search.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using core::End;
namespace fx = core::fixtures;

// Each test sets up a small map or network, runs the search through built_network or calls a
// registry function directly, and compares the outcome exactly. The maps share two roads laid end
// to end, a and b, whose lane 1 runs forward and lane 0 backward, so each road gives two one-lane
// edges. A ConnectionKey reads from edge, from lane, to edge, to lane, where edges are positions
// in network.edges and lanes count within their edge. With edges a.fwd, a.bwd, b.fwd and b.bwd,
// the way from map lane a_1 to b_1 is therefore {0, 0, 2, 0}. Changing which lanes are written, or
// their order, shifts these numbers.
const core::JunctionId kJ("junction/j");

core::LaneId lane(std::string_view road, std::uint64_t index) {
  return core::lane_id(core::RoadId::named(road), index);
}

// a from 0 to 100 and b from 110 to 210 along +x (lane 0 backward, lane 1 forward), both
// linked to junction/j, which holds no connector yet.
core::Map through_junction() {
  core::Map map;
  const core::RoadId a = fx::add_two_way_road(map, "a", {0, 0, 0}, {100, 0, 0});
  const core::RoadId b = fx::add_two_way_road(map, "b", {110, 0, 0}, {210, 0, 0});
  sketch_junction(map, kJ.str());
  fx::road_of(map, a).link.successor = kJ;
  fx::road_of(map, b).link.predecessor = kJ;
  return map;
}

// The ends say where each lane is left and entered in terms of its road, so a backward lane is
// entered at End. Pass std::nullopt as the junction for lanes that join without one; leaving it
// out files the connection under kJ.
void connect(core::Map& map, const core::LaneId& from, End from_end, const core::LaneId& to,
             End to_end, std::optional<core::JunctionId> junction = kJ) {
  fx::add_connection(map, fx::connection(from, from_end, to, to_end, std::move(junction)));
}

// Gives an empty list when the connection has no via shape, but a key that is not in the network
// throws from at(), so a missing connection cannot pass for one without a shape. The points are
// copied and outlive the network.
std::vector<core::Point3> via_points(const SumoNetwork& network, const ConnectionKey& key) {
  const auto& via = network.connections.at(key).via_shape;
  return via ? via->points : std::vector<core::Point3>{};
}

TEST(SumoConnections, ADirectConnectionHasNoVia) {
  const core::Map map = fx::linked_roads();
  const SumoNetwork network = built_network(map);
  // An assertion that stops the test, because the keys below are positions in this very order.
  ASSERT_EQ(edge_ids(network), (std::vector<std::string>{"a.fwd", "a.bwd", "b.fwd", "b.bwd"}));
  const std::map<ConnectionKey, ConnectionSources> expected = {
      {{0, 0, 2, 0}, {std::nullopt, {core::ConnectionId("connection/a_1/b_1")}, {}}},
      {{3, 0, 1, 0}, {std::nullopt, {core::ConnectionId("connection/b_0/a_0")}, {}}},
  };
  EXPECT_EQ(network.connections, expected);
}

TEST(SumoConnections, AWayThroughConnectorsTakesTheirCentreLines) {
  core::Map one = through_junction();
  connector(one, "x", kJ, {100, -1.75, 0}, {110, -1.75, 0});
  connect(one, lane("a", 1), End::End, lane("x", 0), End::Start);
  connect(one, lane("x", 0), End::End, lane("b", 1), End::Start);
  const SumoNetwork through_one = built_network(one);
  const ConnectionKey key{0, 0, 2, 0};
  // The points are the connector's own two and nothing more: the ends of a and b, which touch
  // them, add no repeated points.
  EXPECT_EQ(via_points(through_one, key),
            (std::vector<core::Point3>{{100, -1.75, 0}, {110, -1.75, 0}}));
  EXPECT_EQ(through_one.connections.at(key).via_lanes, (std::set<core::LaneId>{lane("x", 0)}));
  EXPECT_EQ(through_one.connections.at(key).connections.size(), 2u);
  EXPECT_EQ(through_one.nodes.at("j_j").junction, kJ);

  core::Map two = through_junction();
  connector(two, "x", kJ, {100, -1.75, 0}, {105, -1.75, 0});
  // y starts 0.5 mm past the end of x. The expected shape has a single point there, x's 105, so
  // the near-duplicate from y is dropped when the centre lines are joined.
  connector(two, "y", kJ, {105.0005, -1.75, 0}, {110, -1.75, 0});
  connect(two, lane("a", 1), End::End, lane("x", 0), End::Start);
  connect(two, lane("x", 0), End::End, lane("y", 0), End::Start);
  connect(two, lane("y", 0), End::End, lane("b", 1), End::Start);
  const SumoNetwork through_two = built_network(two);
  EXPECT_EQ(via_points(through_two, key),
            (std::vector<core::Point3>{{100, -1.75, 0}, {105, -1.75, 0}, {110, -1.75, 0}}));
  EXPECT_EQ(through_two.connections.at(key).via_lanes,
            (std::set<core::LaneId>{lane("x", 0), lane("y", 0)}));
}

TEST(SumoConnections, UTurnsAreFoundWaysBackOntoTheirOwnEdgeDropped) {
  core::Map map = through_junction();
  connector(map, "u", kJ, {100, -1.75, 0}, {100, 1.75, 0});
  connect(map, lane("a", 1), End::End, lane("u", 0), End::Start);
  // Lane 0 of a runs backward, so the turn enters it at the road's End, the same end that lane 1
  // leaves from. The two lanes lie on different edges, which gives the key {0, 0, 1, 0}.
  connect(map, lane("u", 0), End::End, lane("a", 0), End::End);
  const SumoNetwork network = built_network(map);
  // Stops the test on an empty map, where dereferencing begin() would be undefined.
  ASSERT_EQ(network.connections.size(), 1u);
  EXPECT_EQ(network.connections.begin()->first, (ConnectionKey{0, 0, 1, 0}));

  core::MapDescription description = fx::empty_description();
  // Both lanes of m run forward and so share one edge. Joining the end of one to the start of the
  // other would lead from that edge back onto itself, which is the case that is dropped, whereas
  // the U-turn above changes edge.
  fx::add_road(description, fx::straight_road({fx::forward(), fx::forward()}, "m"));
  core::Map same = generated(std::move(description));
  connect(same, core::LaneId("lane/m/0"), End::End, core::LaneId("lane/m/1"), End::Start,
          std::nullopt);
  EXPECT_TRUE(built_network(same).connections.empty());
}

TEST(SumoConnections, AnUnwrittenLaneOfAnOrdinaryRoadLeadsNowhere) {
  core::Map map = fx::linked_roads();
  // A parking lane gets no edge, so b.fwd vanishes and b.bwd moves up to position 2. The map still
  // links a_1 to b_1 and b_1 to c_1, but the search must not pass through b_1 as it would through
  // a connector: no key from a.fwd to c.fwd may appear, and only b_0 to a_0, now {2, 0, 1, 0}, is
  // left.
  fx::lane_of(map, core::RoadId::named("b"), 1).lane_type = core::LaneType::Parking;
  fx::add_two_way_road(map, "c", {100, 0, 0}, {100, 100, 0});
  connect(map, lane("b", 1), End::End, lane("c", 1), End::Start, std::nullopt);
  const SumoNetwork network = built_network(map);
  ASSERT_EQ(edge_ids(network), (std::vector<std::string>{"a.fwd", "a.bwd", "b.bwd", "c.fwd",
                                                         "c.bwd"}));
  ASSERT_EQ(network.connections.size(), 1u);
  EXPECT_EQ(network.connections.begin()->first, (ConnectionKey{2, 0, 1, 0}));
}

TEST(SumoConnections, FootwayPairsAreFiledUnderTheNodeWhereTheyMeet) {
  core::Map map = through_junction();
  fx::lane_of(map, core::RoadId::named("a"), 1).lane_type = core::LaneType::Sidewalk;
  fx::lane_of(map, core::RoadId::named("b"), 1).lane_type = core::LaneType::Sidewalk;
  connector(map, "x", kJ, {100, -1.75, 0}, {110, -1.75, 0}, core::LaneType::Sidewalk);
  connect(map, lane("a", 1), End::End, lane("x", 0), End::Start);
  connect(map, lane("x", 0), End::End, lane("b", 1), End::Start);
  const SumoNetwork network = built_network(map);
  // Ways between footways never become lane connections. Their sources go to walk_sources under
  // the node's id instead, with both steps and the connector lane but no via shape.
  EXPECT_TRUE(network.connections.empty());
  const std::map<std::string, ConnectionSources, std::less<>> expected = {
      {"j_j",
       {std::nullopt,
        {core::ConnectionId("connection/j/a_1/x_0"), core::ConnectionId("connection/j/x_0/b_1")},
        {lane("x", 0)}}}};
  EXPECT_EQ(network.walk_sources, expected);
}

TEST(SumoConnectionRegistry, RepeatedPairsMergeAndKeepTheFirstViaShape) {
  const core::Map map = fx::linked_roads();
  SumoNetwork network = built_network(map);
  const core::Polyline3 first{{{0, 0, 0}, {1, 0, 0}}};
  const core::Polyline3 second{{{0, 0, 0}, {2, 0, 0}}};
  // The pair is already there from the map's direct connection, which has no via shape. The first
  // shape to arrive fills that gap and the second is ignored, while connection ids and via lanes
  // add up across all three.
  add_connection(network, lane("a", 1), lane("b", 1),
                 {first, {core::ConnectionId("connection/x")}, {lane("x", 0)}});
  add_connection(network, lane("a", 1), lane("b", 1),
                 {second, {core::ConnectionId("connection/y")}, {lane("y", 0)}});
  const ConnectionSources& merged = network.connections.at({0, 0, 2, 0});
  EXPECT_EQ(merged.via_shape, first);
  EXPECT_EQ(merged.connections,
            (std::set<core::ConnectionId>{core::ConnectionId("connection/a_1/b_1"),
                                          core::ConnectionId("connection/x"),
                                          core::ConnectionId("connection/y")}));
  EXPECT_EQ(merged.via_lanes, (std::set<core::LaneId>{lane("x", 0), lane("y", 0)}));

  // Neither call may change anything: the first names a lane that has no edge, the second leads
  // from a.fwd onto itself.
  const auto before = network.connections;
  add_connection(network, core::LaneId("lane/none"), lane("b", 1), {});
  add_connection(network, lane("a", 1), lane("a", 1), {});
  EXPECT_EQ(network.connections, before);
}

TEST(SumoConnectionRegistry, SourcesGoBackOverEveryRecordedWayOnce) {
  core::Map map = through_junction();
  connector(map, "x", kJ, {100, 0, 0}, {105, 0, 0});
  connector(map, "y", kJ, {105, 0, 0}, {110, 0, 0});
  const core::LaneId o = lane("a", 1), x = lane("x", 0), y = lane("y", 0), t = lane("b", 1);
  RecordedSteps steps;
  const auto c = [](int n) { return core::ConnectionId("connection/" + std::to_string(n)); };
  // Each step holds the lane left, the connection taken and the lane reached. Going back from t,
  // c4 leads to y, c2 to x, and both c1 and c5 to o; c3 leads from x to y again, so the walk has
  // to end despite the loop and still report c3.
  steps.push({o, c(1), x});
  steps.push({x, c(2), y});
  steps.push({y, c(3), x});  // a loop back
  steps.push({o, c(5), x});  // the origin reaches x twice
  steps.push({y, c(4), t});
  const ConnectionSources sources = connection_sources(map, o, t, steps);
  EXPECT_EQ(sources.connections, (std::set<core::ConnectionId>{c(1), c(2), c(3), c(4), c(5)}));
  // The origin and the target are left out: only lanes passed on the way count as via lanes.
  EXPECT_EQ(sources.via_lanes, (std::set<core::LaneId>{x, y}));
  EXPECT_FALSE(sources.via_shape);
  // No recorded step reaches b's lane 0, so nothing is collected.
  EXPECT_TRUE(connection_sources(map, o, lane("b", 0), steps).connections.empty());
}

TEST(SumoConnections, LanesThatLeadNowhereAreFreedOnlyBesideOnesThatLeadOn) {
  const core::Map map;
  SumoNetwork network(map);
  for (int e = 0; e < 2; ++e) {
    SumoEdge edge;
    edge.lanes.resize(2);
    for (SumoLane& lane : edge.lanes) lane.block_change_left = lane.block_change_right = true;
    network.edges.push_back(edge);
  }
  clear_dead_end_blocks(network);
  EXPECT_TRUE(network.edges[0].lanes[0].block_change_left);  // no connection at all: kept

  // Indexing alone creates the entry, with empty sources: edge 0's lane 1 now leads to edge 1's
  // lane 0. The first call left the blocks in place, so the second starts from the same state.
  network.connections[ConnectionKey{0, 1, 1, 0}];
  clear_dead_end_blocks(network);
  // Lane 0 leads nowhere beside lane 1, which leads on, so a car there must be able to change over
  // and both of its blocks go.
  EXPECT_FALSE(network.edges[0].lanes[0].block_change_left);
  EXPECT_FALSE(network.edges[0].lanes[0].block_change_right);
  EXPECT_TRUE(network.edges[0].lanes[1].block_change_left);
  // Being the target of a connection does not count: no lane of edge 1 leads on, so there is
  // nothing to change over to and its blocks stay.
  EXPECT_TRUE(network.edges[1].lanes[0].block_change_left);
  EXPECT_TRUE(network.edges[1].lanes[1].block_change_right);
}

}  // namespace
}  // namespace korvane::sumo
