// The SUMO trace's links on hand-built networks, each written "element ref rel [role]".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sumo/file_networks.hpp"
#include "sumo/sumo_trace_links.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;

// Renders the links in trace order, so comparing the result also checks their order. `only` keeps
// links whose ref starts with it and is not matched against the map element; callers that select
// by element or role filter the finished lines themselves.
Lines lines(const trace::ExportTrace& trace, std::string_view only = {}) {
  Lines out;
  for (const trace::TraceLink& link : trace.links) {
    if (!only.empty() && !link.ref.starts_with(only)) continue;
    std::string line = link.ir.text() + " " + std::string(link.ref) + " " +
                       std::string(trace::link_rel_word(link.rel));
    if (link.role) line += " " + std::string(*link.role);
    out.push_back(line);
  }
  return out;
}

TEST(SumoTraceLinks, EdgesLanesAndJoins) {
  const core::Map map = file_network_map();
  SumoNetwork network(map);
  // The two fractions cut the edge into three pieces: the first keeps the name "r.fwd", the others
  // add ".p1" and ".p2".
  straight_edge(network, "r.fwd", "a", "b", {0, 0, 0}, {90, 0, 0}, {driving(), driving()},
                {1.0 / 3, 2.0 / 3});
  straight_edge(network, "s.fwd", "b", "c", {90, 0, 0}, {100, 0, 0}, {driving()});
  const trace::ExportTrace trace = sumo_trace_links(network);
  EXPECT_EQ(trace.format, "sumo");
  EXPECT_TRUE(trace.files.empty());
  // Each lane of r is spread over three pieces, so its links are "part", while the lane of s is
  // written whole and is "exact". The joins between pieces follow all the edges and trace to the
  // lane itself, as no map connection lies behind them. Two lanes over two cuts make four joins.
  EXPECT_EQ(lines(trace),
            (Lines{"road/r edge:r.fwd part",
                   "lane/r.fwd/0 lane:r.fwd_0 part",
                   "lane/r.fwd/1 lane:r.fwd_1 part",
                   "road/r edge:r.fwd.p1 part",
                   "lane/r.fwd/0 lane:r.fwd.p1_0 part",
                   "lane/r.fwd/1 lane:r.fwd.p1_1 part",
                   "road/r edge:r.fwd.p2 part",
                   "lane/r.fwd/0 lane:r.fwd.p2_0 part",
                   "lane/r.fwd/1 lane:r.fwd.p2_1 part",
                   "road/s edge:s.fwd part",
                   "lane/s.fwd/0 lane:s.fwd_0 exact",
                   "lane/r.fwd/0 connection:r.fwd_0>r.fwd.p1_0 part",
                   "lane/r.fwd/1 connection:r.fwd_1>r.fwd.p1_1 part",
                   "lane/r.fwd/0 connection:r.fwd.p1_0>r.fwd.p2_0 part",
                   "lane/r.fwd/1 connection:r.fwd.p1_1>r.fwd.p2_1 part"}));
}

TEST(SumoTraceLinks, ConnectionsCrossingsAndStopOffsets) {
  const core::Map map = file_network_map();
  SumoNetwork network = cut_network(map);
  // A second map connection on lane 1 and a connector lane on it: merged, collapsed.
  ConnectionSources& second = network.connections.at(ConnectionKey{0, 1, 1, 1});
  // Lane 1's connection now has two map connections as sources, which turns both links from
  // "exact" to "merged"; lane 0's keeps its one source and stays "exact". The connector lane
  // driven through is "collapsed".
  second.connections.insert(core::ConnectionId("connection/again"));
  second.via_lanes.insert(core::LaneId("lane/inside/0"));
  // The key holds edge indices, 0 for road.fwd and 1 for out.fwd, but the ref is expected to list
  // names with out.fwd first, and to use ".p2", the piece of road.fwd that meets the junction. The
  // objects are given as cw2, cw1 and must come out as cw1, cw2.
  network.crossings[CrossingKey{"j", {0, 1}}] =
      SumoCrossing{4, {core::ObjectId("object/cw2"), core::ObjectId("object/cw1")}, {}};
  network.walk_sources["j"].via_lanes.insert(core::LaneId("lane/kerb/0"));
  const trace::ExportTrace trace = sumo_trace_links(network);
  // Connections to the next road leave from the last piece, so this prefix picks them and passes
  // over the joins between pieces, which start at road.fwd and road.fwd.p1.
  EXPECT_EQ(lines(trace, "connection:road.fwd.p2"),
            (Lines{"connection/road_out_0 connection:road.fwd.p2_0>out.fwd_0 exact",
                   "connection/again connection:road.fwd.p2_1>out.fwd_1 merged",
                   "connection/road_out_1 connection:road.fwd.p2_1>out.fwd_1 merged",
                   "lane/inside/0 connection:road.fwd.p2_1>out.fwd_1 collapsed"}));
  EXPECT_EQ(lines(trace, "crossing:"),
            (Lines{"object/cw1 crossing:j/out.fwd+road.fwd.p2 merged",
                   "object/cw2 crossing:j/out.fwd+road.fwd.p2 merged"}));
  EXPECT_EQ(lines(trace, "node:"), (Lines{"lane/kerb/0 node:j collapsed walkingarea"}));
  Lines stops;
  for (const std::string& line : lines(trace)) {
    // The role is the last word of a line, so the ending selects it. The stop line is expected on
    // the last piece alone, once for each of its two lanes.
    if (line.ends_with("stopOffset")) stops.push_back(line);
  }
  EXPECT_EQ(stops, (Lines{"object/stop lane:road.fwd.p2_0 merged stopOffset",
                          "object/stop lane:road.fwd.p2_1 merged stopOffset"}));
}

TEST(SumoTraceLinks, LightsAndRules) {
  core::Map map = file_network_map();
  // Light a serves the west approach; b serves nothing of its own but the network gives it the
  // east one; c stands at a junction without a program.
  const core::ObjectId a("object/a"), b("object/b"), c("object/c");
  map.objects.insert(a, core::MapObject{a, core::TrafficLightObject{}, core::PointGeometry{},
                                        {core::LaneId("lane/w.fwd/1")}});
  map.objects.insert(b, core::MapObject{b, core::TrafficLightObject{}, core::PointGeometry{}, {}});
  // A rule's number is its position in `map.rules`: the speed limit is rule/0 and the right of way
  // rule/1.
  map.rules.push_back(core::SpeedLimitRule{});
  // lane/none lies on no edge and adds nothing; the rule is traced once, to the edge w.fwd that
  // holds its other lanes.
  map.rules.push_back(core::RightOfWayRule{{core::LaneId("lane/w.fwd/1")},
                                           {core::LaneId("lane/w.fwd/0"), core::LaneId("lane/none")},
                                           std::nullopt});
  SumoNetwork network = signal_network(map);
  network.signal_junctions[core::JunctionId("junction/j")] = {a, b};
  // Light b lists no lanes of its own, so its links must come from this entry. Of the two lanes,
  // w.fwd/1 feeds link 0 and e.bwd/1 feeds link 1.
  network.light_lanes[b] = {core::LaneId("lane/w.fwd/1"), core::LaneId("lane/e.bwd/1")};
  network.nodes.emplace("j_q", SumoNode{core::JunctionId("junction/q"), {}, {}, false});
  network.signal_junctions[core::JunctionId("junction/q")] = {c};
  // The number is used as a bare key, so it needs no fifth rule in the map. Junction q has no
  // program, and rule/4 is expected at tls:j only.
  network.rule_junctions[4] = {core::JunctionId("junction/j"), core::JunctionId("junction/q")};
  // The set {0} names the rules behind the limit, and this is what ties rule/0 to lane e.fwd_1.
  network.lane_speeds[core::LaneId("lane/e.fwd/1")] = LaneSpeedLimit{10, {0}};
  const Lines all = lines(sumo_trace_links(network));
  // The first twelve lines take in nodes, lights and rules and reach just into the edges, enough
  // to show that the edges come after them.
  const Lines head(all.begin(), all.begin() + 12);
  EXPECT_EQ(head, (Lines{"junction/j node:j exact",
                         "junction/q node:j_q exact",
                         "object/a tls:j merged traffic_light",
                         "object/a tls:j/0 merged link",
                         "object/b tls:j merged traffic_light",
                         "object/b tls:j/1 merged link",  // link 0 is a's own
                         "object/c node:j_q merged traffic_light",
                         "rule/4 tls:j merged traffic_light",
                         "rule/1 edge:w.fwd merged priority",
                         "rule/0 lane:e.fwd_1 merged speed",
                         "road/w edge:w.fwd part",
                         "lane/w.fwd/0 lane:w.fwd_0 exact"}));
}

// A light on the lane of a lane section too short for an edge (where a file's last section
// before a junction is a hair long) governs the links of the lane it is written as.
TEST(SumoTraceLinks, ALightOnAMergedLaneGovernsTheLinksOfItsLane) {
  core::Map map = file_network_map();
  const core::ObjectId d("object/d");
  const core::LaneId hair("lane/w.hair/1");
  map.objects.insert(d, core::MapObject{d, core::TrafficLightObject{}, core::PointGeometry{},
                                        {hair}});
  SumoNetwork network = signal_network(map);
  // The light names only the hair lane, which has no edge of its own. This entry is the one thing
  // tying it to w.fwd's lane 1, and so to link 0; without it the light would govern no link.
  network.edges[0].lanes[1].merged.push_back(hair);  // w.fwd's driving lane
  network.signal_junctions[core::JunctionId("junction/j")] = {d};
  EXPECT_EQ(lines(sumo_trace_links(network), "tls:"),
            (Lines{"object/d tls:j merged traffic_light", "object/d tls:j/0 merged link"}));
}

// A light whose lanes no link of its node's program leaves is not written (the warnings name
// it): its trace leads to the node, not to the program.
TEST(SumoTraceLinks, ALightGoverningNoLinkOfTheProgramIsTheNodes) {
  core::Map map = file_network_map();
  const core::ObjectId e("object/e");
  map.objects.insert(e, core::MapObject{e, core::TrafficLightObject{}, core::PointGeometry{},
                                        {core::LaneId("lane/e.fwd/1")}});
  SumoNetwork network = signal_network(map);
  network.signal_junctions[core::JunctionId("junction/j")] = {e};
  // The light's own lane list and this entry both name e.fwd/1, so neither way of finding its
  // lanes leads to a link.
  network.light_lanes[e] = {core::LaneId("lane/e.fwd/1")};
  Lines traced;
  for (const std::string& line : lines(sumo_trace_links(network))) {
    // The trailing space matches the whole id, so an object whose id merely begins with "object/e"
    // is left out.
    if (line.starts_with("object/e ")) traced.push_back(line);
  }
  EXPECT_EQ(traced, (Lines{"object/e node:j merged traffic_light"}));
}

TEST(SumoTraceLinks, PriorityOnEveryPieceOfACutEdge) {
  core::Map map = file_network_map();
  // Both lanes lie on road.fwd, yet the rule is expected once per piece, not once per lane. Every
  // piece is a SUMO edge of its own, so each needs its own link back to the rule.
  map.rules.push_back(core::RightOfWayRule{{core::LaneId("lane/road.fwd/0")},
                                           {core::LaneId("lane/road.fwd/1")}, std::nullopt});
  const SumoNetwork network = cut_network(map);
  Lines priority;
  for (const std::string& line : lines(sumo_trace_links(network))) {
    if (line.ends_with(" priority")) priority.push_back(line);
  }
  EXPECT_EQ(priority, (Lines{"rule/0 edge:road.fwd merged priority",
                             "rule/0 edge:road.fwd.p1 merged priority",
                             "rule/0 edge:road.fwd.p2 merged priority"}));
}

}  // namespace
}  // namespace korvane::sumo
