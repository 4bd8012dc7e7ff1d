// The road links written at every road's end and the junction connections that go with them,
// as a reader following links (CARLA's parser) needs them to find every movement.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

std::int64_t lane_link(const OpenDriveDocument& document, std::size_t road, const char* end) {
  const OdrElement* link = at(present(nth(document.root, "road", road)),
                              {"lanes", "laneSection", "right", "lane", "link", end});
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

}  // namespace
}  // namespace korvane::opendrive
