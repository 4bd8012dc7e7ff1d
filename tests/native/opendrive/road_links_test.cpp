// The road links written at every road's end and the junction connections that go with them,
// as a reader following links (CARLA's parser) needs them to find every movement.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "opendrive/format_warnings.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::End;
using core::Side;

const core::JunctionId kJ("junction/j");
const core::JunctionId kK("junction/k");
const core::JunctionId kM("junction/m");

core::Road& road_of(core::Map& map, const char* id) {
  return *map.roads.get_mut(core::RoadId(id));
}

void add_junction(core::Map& map, const core::JunctionId& id,
                  std::vector<core::RoadId> connecting) {
  map.junctions.insert(id, core::Junction{id, std::nullopt, {}, std::move(connecting),
                                          std::nullopt});
}

// A straight connecting road of junction j with one lane, on its right.
core::LaneId connecting(core::Map& map, const char* id, core::Point3 from, core::Point3 to) {
  core::Road& road = add_road(map, id, line(from, to));
  road.junction = kJ;
  return add_lane(map, road, Side::Right, 1).id;
}

// A lane each way on the road: lane 1 on its right (forward), then lane 1 on its left.
std::pair<core::LaneId, core::LaneId> two_way(core::Map& map, core::Road& road) {
  const core::LaneId right = add_lane(map, road, Side::Right, 1).id;
  return {right, add_lane(map, road, Side::Left, 1, core::Direction::Backward).id};
}

// (elementType, elementId, contactPoint) of a road's link at one end, "" for none.
std::string link_of(const OpenDriveDocument& document, std::size_t road, const char* end) {
  const OdrElement* link = at(present(nth(document.root, "road", road)), {"link", end});
  if (link == nullptr) return "";
  std::string out = text(*link, "elementType") + " " + text(*link, "elementId");
  if (link->find("contactPoint") != nullptr) out += " " + text(*link, "contactPoint");
  return out;
}

// (incomingRoad, connectingRoad, contactPoint) of each connection of the n-th junction.
std::vector<std::string> connections_of(const OpenDriveDocument& document, std::size_t n = 0) {
  std::vector<std::string> out;
  const OdrElement* junction = nth(document.root, "junction", n);
  if (junction == nullptr) return out;
  for (const OdrElement* c : all(*junction, "connection")) {
    out.push_back(text(*c, "incomingRoad") + " " + text(*c, "connectingRoad") + " " +
                  text(*c, "contactPoint"));
  }
  return out;
}

std::int64_t lane_link(const OpenDriveDocument& document, std::size_t road, const char* end,
                       const char* side = "right", std::size_t lane = 0) {
  const OdrElement* group =
      at(present(nth(document.root, "road", road)), {"lanes", "laneSection", side});
  const OdrElement* written = group != nullptr ? nth(*group, "lane", lane) : nullptr;
  const OdrElement* link = written != nullptr ? at(*written, {"link", end}) : nullptr;
  return link == nullptr ? 0 : integer(*link, "id");
}

TEST(RoadLinks, ARoadLinkedToAConnectingRoadHasItsLaneLinkAndOneEnteringThroughTheJunction) {
  // a's link names connecting road c, e reaches c's start through junction j: a's link is
  // written with its lane link, c names e, and j holds e's connection into c.
  core::Map map;
  const core::LaneId a1 =
      add_lane(map, add_road(map, "a", line({0, 0, 0}, {10, 0, 0})), Side::Right, 1).id;
  const core::LaneId e1 =
      add_lane(map, add_road(map, "e", line({10, -10, 0}, {10, 0, 0})), Side::Right, 1).id;
  core::Road& c = add_road(map, "c", line({10, 0, 0}, {20, 0, 0}));
  c.junction = kJ;
  const core::LaneId c1 = add_lane(map, c, Side::Right, 1).id;
  const core::LaneId b1 =
      add_lane(map, add_road(map, "b", line({20, 0, 0}, {30, 0, 0})), Side::Right, 1).id;
  add_junction(map, kJ, {core::RoadId("road/c")});
  road_of(map, "road/a").link.successor = core::RoadEndpoint{core::RoadId("road/c"), End::Start};
  road_of(map, "road/e").link.successor = kJ;
  road_of(map, "road/b").link.predecessor = kJ;
  add_connection(map, a1, End::End, c1, End::Start, kJ);
  add_connection(map, e1, End::End, c1, End::Start, kJ);
  add_connection(map, c1, End::End, b1, End::Start, kJ);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "successor"), "road 2 start");
  EXPECT_EQ(lane_link(document, 0, "successor"), -1);
  EXPECT_EQ(link_of(document, 1, "successor"), "junction 4");
  EXPECT_EQ(link_of(document, 2, "predecessor"), "road 1 end");
  EXPECT_EQ(lane_link(document, 2, "predecessor"), -1);
  EXPECT_EQ(link_of(document, 2, "successor"), "road 3 start");
  EXPECT_EQ(connections_of(document), (std::vector<std::string>{"1 2 start"}));
}

TEST(RoadLinks, AChainOfConnectingRoadsIsWrittenInTheJunctionTheFirstRoadsEndNames) {
  // Junction j: a enters its connecting road c. Connecting road h (of junction k) names j at
  // its end, which leads on into connecting roads g1 and g2 of junction m: h's end is written
  // naming j, which holds h's connections into g1 and g2 after its own, and g1 and g2 name
  // h's end with their lane links.
  core::Map map;
  const core::LaneId a1 =
      add_lane(map, add_road(map, "a", line({0, 0, 0}, {10, 0, 0})), Side::Right, 1).id;
  core::Road& c = add_road(map, "c", line({10, 0, 0}, {20, 0, 0}));
  c.junction = kJ;
  const core::LaneId c1 = add_lane(map, c, Side::Right, 1).id;
  core::Road& h = add_road(map, "h", line({0, 50, 0}, {10, 50, 0}));
  h.junction = kK;
  h.link.successor = kJ;
  const core::LaneId h1 = add_lane(map, h, Side::Right, 1).id;
  core::Road& g1 = add_road(map, "g1", line({10, 50, 0}, {20, 50, 0}));
  g1.junction = kM;
  const core::LaneId g11 = add_lane(map, g1, Side::Right, 1).id;
  core::Road& g2 = add_road(map, "g2", line({10, 50, 0}, {20, 45, 0}));
  g2.junction = kM;
  const core::LaneId g21 = add_lane(map, g2, Side::Right, 1).id;
  add_junction(map, kJ, {core::RoadId("road/c")});
  add_junction(map, kK, {core::RoadId("road/h")});
  add_junction(map, kM, {core::RoadId("road/g1"), core::RoadId("road/g2")});
  road_of(map, "road/a").link.successor = kJ;
  add_connection(map, a1, End::End, c1, End::Start, kJ);
  add_connection(map, h1, End::End, g11, End::Start, kK);
  add_connection(map, h1, End::End, g21, End::Start, kK);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 2, "successor"), "junction 5");
  for (const std::size_t g : {3u, 4u}) {
    EXPECT_EQ(link_of(document, g, "predecessor"), "road 2 end") << g;
    EXPECT_EQ(lane_link(document, g, "predecessor"), -1) << g;
  }
  EXPECT_EQ(text(present(nth(document.root, "junction")), "id"), "5");
  EXPECT_EQ(connections_of(document),
            (std::vector<std::string>{"0 1 start", "2 3 start", "2 4 start"}));
}

TEST(RoadLinks, ARoadEndJoiningBothEndsOfAnotherNamesTheOneItsMovementEnters) {
  // a's end: its lane -1 leaves into b's end, and b's lane enters a at a's end from b's
  // start; a's own link names b's start. A reader follows a's lane out through a's link, so
  // it names b's end, with that lane link; b's start names a's end, with its own.
  core::Map map;
  const core::LaneId a1 =
      add_lane(map, add_road(map, "a", line({0, 0, 0}, {10, 0, 0})), Side::Right, 1).id;
  core::Road& a = road_of(map, "road/a");
  const core::LaneId a2 = add_lane(map, a, Side::Left, 1, core::Direction::Backward).id;
  core::Road& b = add_road(map, "b", line({10, 0, 0}, {10, 0.001, 0}));
  const core::LaneId b1 = add_lane(map, b, Side::Right, 1, core::Direction::Backward).id;
  road_of(map, "road/a").link.successor = core::RoadEndpoint{core::RoadId("road/b"), End::Start};
  road_of(map, "road/b").link.predecessor = core::RoadEndpoint{core::RoadId("road/a"), End::End};
  road_of(map, "road/b").link.successor = core::RoadEndpoint{core::RoadId("road/a"), End::End};
  add_connection(map, a1, End::End, b1, End::End);
  add_connection(map, b1, End::Start, a2, End::End);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "successor"), "road 1 end");
  EXPECT_EQ(lane_link(document, 0, "successor"), -1);
  EXPECT_EQ(link_of(document, 1, "predecessor"), "road 0 end");
  EXPECT_EQ(lane_link(document, 1, "predecessor"), 1);
}

TEST(RoadLinks, RoadsJoinedAtADirectJunctionAreLinkedToTheRoadEndsTheirMovementsJoin) {
  // Junction j has no connecting road: a and b link to it, and their lanes join end to start
  // straight, one each way. A junction of no connection is not written: a and b name each
  // other, each with the lane links of the movements through its end, and nothing is lost.
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {50, 0, 0}));
  a.link.successor = kJ;
  const auto [a1, a2] = two_way(map, a);
  core::Road& b = add_road(map, "b", line({50, 0, 0}, {100, 0, 0}));
  b.link.predecessor = kJ;
  const auto [b1, b2] = two_way(map, b);
  map.junctions.insert(kJ, core::Junction{kJ, std::nullopt,
                                          {core::RoadId("road/a"), core::RoadId("road/b")}, {},
                                          std::nullopt});
  add_connection(map, a1, End::End, b1, End::Start);
  add_connection(map, b2, End::Start, a2, End::End);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "successor"), "road 1 start");
  EXPECT_EQ(link_of(document, 1, "predecessor"), "road 0 end");
  EXPECT_EQ(lane_link(document, 0, "successor"), -1);
  EXPECT_EQ(lane_link(document, 0, "successor", "left"), 1);
  EXPECT_EQ(lane_link(document, 1, "predecessor"), -1);
  EXPECT_EQ(lane_link(document, 1, "predecessor", "left"), 1);
  EXPECT_EQ(nth(document.root, "junction"), nullptr);
  EXPECT_EQ(opendrive_format_warnings(map), std::vector<std::string>{});
}

TEST(RoadLinks, ARoadEndADirectJunctionLeadsIntoSeveralRoadsNamesTheOneMostEnter) {
  // Junction j leads a's lanes -1 and -2 into b and its lane -3 into c, straight. A road link
  // names one road: a's end names b's start, with the lane links of its two movements; b and
  // c name a's end back with theirs. A reader following a's link does not find the movement
  // into c, and the format warnings say so.
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {50, 0, 0}));
  a.link.successor = kJ;
  std::vector<core::LaneId> a_lanes;
  for (std::uint64_t k = 1; k <= 3; ++k) a_lanes.push_back(add_lane(map, a, Side::Right, k).id);
  core::Road& b = add_road(map, "b", line({50, 0, 0}, {100, 0, 0}));
  b.link.predecessor = kJ;
  const core::LaneId b1 = add_lane(map, b, Side::Right, 1).id;
  const core::LaneId b2 = add_lane(map, b, Side::Right, 2).id;
  core::Road& c = add_road(map, "c", line({50, -7, 0}, {100, -20, 0}));
  c.link.predecessor = kJ;
  const core::LaneId c1 = add_lane(map, c, Side::Right, 1).id;
  map.junctions.insert(kJ, core::Junction{kJ, std::nullopt, {}, {}, std::nullopt});
  add_connection(map, a_lanes[0], End::End, b1, End::Start);
  add_connection(map, a_lanes[2], End::End, c1, End::Start);
  add_connection(map, a_lanes[1], End::End, b2, End::Start);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "successor"), "road 1 start");
  EXPECT_EQ(lane_link(document, 0, "successor", "right", 0), -1);
  EXPECT_EQ(lane_link(document, 0, "successor", "right", 1), -2);
  EXPECT_EQ(lane_link(document, 0, "successor", "right", 2), 0);
  EXPECT_EQ(link_of(document, 1, "predecessor"), "road 0 end");
  EXPECT_EQ(lane_link(document, 1, "predecessor", "right", 1), -2);
  EXPECT_EQ(link_of(document, 2, "predecessor"), "road 0 end");
  EXPECT_EQ(lane_link(document, 2, "predecessor"), -3);
  EXPECT_EQ(opendrive_format_warnings(map),
            (std::vector<std::string>{
                "junction junction/j leads the end of road/a straight into 2 road ends (start of "
                "road/b, start of road/c), which only a direct junction can say, and the export "
                "writes none (CARLA's parser refuses a file holding one): the end of road/a is "
                "written linked to the start of road/b, so a reader following its links does "
                "not find the 1 movement into the others: connection/1"}));
}

TEST(RoadLinks, AConnectingRoadNamesNeitherItselfNorItsJunctionAndARingItsOwnOtherEnd) {
  // Connecting road c of junction j links its start to a's end and its end to its own start,
  // and its lanes lead from its end back into its start; road r links its end to its own
  // start, its lane likewise. c names neither itself nor its own junction: its start names
  // a's end, where its movements to and from a join, and the movements into itself are named
  // as not written. r, a ring, names its own start at its end and its own end at its start,
  // with its lane's links, as a reader follows it round.
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {20, 0, 0}));
  a.link.successor = kJ;
  const auto [a1, a2] = two_way(map, a);
  core::Road& c = add_road(map, "c", line({20, 0, 0}, {30, 0, 0}));
  c.junction = kJ;
  c.link.predecessor = core::RoadEndpoint{core::RoadId("road/a"), End::End};
  c.link.successor = core::RoadEndpoint{core::RoadId("road/c"), End::Start};
  const auto [c1, c2] = two_way(map, c);
  core::Road& r = add_road(map, "r", line({0, 50, 0}, {20, 50, 0}));
  r.link.successor = core::RoadEndpoint{core::RoadId("road/r"), End::Start};
  const core::LaneId r1 = add_lane(map, r, Side::Right, 1).id;
  add_junction(map, kJ, {core::RoadId("road/c")});
  add_connection(map, a1, End::End, c1, End::Start, kJ);
  add_connection(map, c2, End::Start, a2, End::End, kJ);
  add_connection(map, c1, End::End, c1, End::Start, kJ);
  add_connection(map, c2, End::Start, c2, End::End, kJ);
  add_connection(map, r1, End::End, r1, End::Start);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "successor"), "junction 3");
  EXPECT_EQ(link_of(document, 1, "predecessor"), "road 0 end");
  EXPECT_EQ(lane_link(document, 1, "predecessor"), -1);
  EXPECT_EQ(lane_link(document, 1, "predecessor", "left"), 1);
  EXPECT_EQ(link_of(document, 1, "successor"), "");
  EXPECT_EQ(link_of(document, 2, "successor"), "road 2 start");
  EXPECT_EQ(link_of(document, 2, "predecessor"), "road 2 end");
  EXPECT_EQ(lane_link(document, 2, "successor"), -1);
  EXPECT_EQ(lane_link(document, 2, "predecessor"), -1);
  EXPECT_EQ(connections_of(document), (std::vector<std::string>{"0 1 start"}));
  EXPECT_EQ(opendrive_format_warnings(map),
            (std::vector<std::string>{
                "2 lane connections in junctions lead on from a connecting road to a lane its "
                "road's links do not lead to, and no junction connection a reader can follow "
                "says them, so they are not written: connection/2, connection/3"}));
}

TEST(RoadLinks, ARoadEndIsLinkedWhereItsMovementsGoAndNowhereElse) {
  // Road a's map link names junction j at its end, where no movement goes; its start, linked
  // to nothing in the map, leads into connecting road c of j, which ends there, and is entered
  // from it. Written: a's end linked to nothing (a reader would look for a's way on in j
  // there), its start to j, which holds its connection into c, and c's end to a's start.
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {20, 0, 0}));
  a.link.successor = kJ;
  const auto [a1, a2] = two_way(map, a);
  core::Road& c = add_road(map, "c", line({-10, 0, 0}, {0, 0, 0}));
  c.junction = kJ;
  const auto [c1, c2] = two_way(map, c);
  add_junction(map, kJ, {core::RoadId("road/c")});
  add_connection(map, a2, End::Start, c2, End::End, kJ);
  add_connection(map, c1, End::End, a1, End::Start, kJ);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "predecessor"), "junction 2");
  EXPECT_EQ(link_of(document, 0, "successor"), "");
  EXPECT_EQ(link_of(document, 1, "successor"), "road 0 start");
  EXPECT_EQ(connections_of(document), (std::vector<std::string>{"0 1 end"}));
}

TEST(RoadLinks, ARoadEndNamesItsJunctionWhereNoConnectingRoadListedThereJoinsItsOtherEnd) {
  // Road a lies between two ends of junction j: its start is entered from connecting roads c
  // and d, its end leads into connecting road e alone. The junction lists e alone (c and d
  // name a, their lane links with them, and no road enters them through it), so a reader
  // following a's end into j is led into e alone: both ends name j.
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {20, 0, 0}));
  a.link.predecessor = kJ;
  a.link.successor = kJ;
  const core::LaneId a1 = add_lane(map, a, Side::Right, 1).id;
  const core::LaneId c1 = connecting(map, "c", {-10, 0, 0}, {0, 0, 0});
  const core::LaneId d1 = connecting(map, "d", {-10, -10, 0}, {0, 0, 0});
  const core::LaneId e1 = connecting(map, "e", {20, 0, 0}, {30, 0, 0});
  add_junction(map, kJ, {core::RoadId("road/c"), core::RoadId("road/d"), core::RoadId("road/e")});
  add_connection(map, c1, End::End, a1, End::Start, kJ);
  add_connection(map, d1, End::End, a1, End::Start, kJ);
  add_connection(map, a1, End::End, e1, End::Start, kJ);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "predecessor"), "junction 4");
  EXPECT_EQ(link_of(document, 0, "successor"), "junction 4");
  EXPECT_EQ(link_of(document, 1, "successor"), "road 0 start");
  EXPECT_EQ(connections_of(document), (std::vector<std::string>{"0 3 start"}));
  EXPECT_EQ(opendrive_format_warnings(map), std::vector<std::string>{});
}

// Road a between two ends of junction j: connecting road c leads road b's end into a's start,
// a's end leads into connecting roads e and f; with `g`, b's end leads into connecting road g
// too. The junction lists c for b, and c's links name a's start with a lane link numbering a's
// lane -1, which leaves by a's end: a reader following a's end into j would be led into c.
core::Map road_between_two_ends(bool g) {
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {20, 0, 0}));
  a.link.predecessor = kJ;
  a.link.successor = kJ;
  const core::LaneId a1 = add_lane(map, a, Side::Right, 1).id;
  const core::LaneId c1 = connecting(map, "c", {-10, 0, 0}, {0, 0, 0});
  const core::LaneId e1 = connecting(map, "e", {20, 0, 0}, {30, 0, 0});
  const core::LaneId f1 = connecting(map, "f", {20, 0, 0}, {30, 10, 0});
  core::Road& b = add_road(map, "b", line({-40, 0, 0}, {-10, 0, 0}));
  b.link.successor = kJ;
  const core::LaneId b1 = add_lane(map, b, Side::Right, 1).id;
  std::vector<core::RoadId> roads{core::RoadId("road/c"), core::RoadId("road/e"),
                                  core::RoadId("road/f")};
  if (g) {
    const core::LaneId g1 = connecting(map, "g", {-10, 0, 0}, {0, -10, 0});
    roads.emplace_back("road/g");
    add_connection(map, b1, End::End, g1, End::Start, kJ);
  }
  add_junction(map, kJ, std::move(roads));
  add_connection(map, b1, End::End, c1, End::Start, kJ);
  add_connection(map, c1, End::End, a1, End::Start, kJ);
  add_connection(map, a1, End::End, e1, End::Start, kJ);
  add_connection(map, a1, End::End, f1, End::Start, kJ);
  return map;
}

TEST(RoadLinks, ARoadEndJoiningOneConnectingRoadAloneNamesItWhereItsJunctionWouldMisleadAnother) {
  // b's end joins c alone: it names c, its lane link with it, so the junction lists c for no
  // road, and a's end names j, where a reader finds e and f.
  const core::Map map = road_between_two_ends(false);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "successor"), "junction 5");
  EXPECT_EQ(link_of(document, 4, "successor"), "road 1 start");
  EXPECT_EQ(lane_link(document, 4, "successor"), -1);
  EXPECT_EQ(connections_of(document), (std::vector<std::string>{"0 2 start", "0 3 start"}));
  EXPECT_EQ(opendrive_format_warnings(map), std::vector<std::string>{});
}

TEST(RoadLinks, ARoadEndAJunctionWouldMisleadNamesTheRoadItLeavesInto) {
  // b's end leads into c and g, so it names j, which lists c: a's end names e, the first its
  // movements enter, with its lane link, and the format warnings name the movement into f.
  const core::Map map = road_between_two_ends(true);
  const OpenDriveDocument document = export_document(map);
  EXPECT_EQ(link_of(document, 0, "predecessor"), "junction 6");
  EXPECT_EQ(link_of(document, 0, "successor"), "road 2 start");
  EXPECT_EQ(lane_link(document, 0, "successor"), -1);
  EXPECT_EQ(link_of(document, 4, "successor"), "junction 6");
  EXPECT_EQ(opendrive_format_warnings(map),
            (std::vector<std::string>{
                "road/a meets junction junction/j at both ends, and a reader following a road's "
                "link into a junction takes every connecting road there that joins the lane it "
                "leaves by, at either end of the road: the end of road/a is written linked to "
                "the start of road/e alone, so a reader following its links does not find the 1 "
                "movement into the other 1 road end: connection/4"}));
}

}  // namespace
}  // namespace korvane::opendrive
