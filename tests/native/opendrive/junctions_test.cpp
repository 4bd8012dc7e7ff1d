// Junction records (connections, lane links, priorities, controller references) and the
// controllers of traffic lights.
#include <gtest/gtest.h>

#include "opendrive/controllers.hpp"
#include "opendrive/format_warnings.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::End;
using core::Side;

const core::JunctionId kJ("junction/j");

// Road a (two right lanes) ends where connecting roads c and d of junction j start; road b
// leaves from their ends.
struct Crossing {
  core::Map map;
  core::LaneId a1, a2, b1, c1, c2, d1;

  Crossing() {
    core::Road& a = add_road(map, "a", line({0, 0, 0}, {40, 0, 0}));
    a1 = add_lane(map, a, Side::Right, 1).id;
    a2 = add_lane(map, a, Side::Right, 2).id;
    a.link.successor = kJ;
    core::Road& b = add_road(map, "b", line({60, 0, 0}, {100, 0, 0}));
    b1 = add_lane(map, b, Side::Right, 1).id;
    b.link.predecessor = kJ;
    core::Road& c = add_road(map, "c", line({40, 0, 0}, {60, 0, 0}));
    c.junction = kJ;
    c1 = add_lane(map, c, Side::Right, 1).id;
    c2 = add_lane(map, c, Side::Right, 2).id;
    core::Road& d = add_road(map, "d", line({40, -3.5, 0}, {60, -3.5, 0}));
    d.junction = kJ;
    d1 = add_lane(map, d, Side::Right, 1).id;
    map.junctions.insert(kJ, core::Junction{kJ, "main", {core::RoadId("road/a")},
                                            {core::RoadId("road/c"), core::RoadId("road/d")},
                                            std::nullopt});
  }
};

TEST(JunctionRecord, GroupsLaneConnectionsByIncomingRoadAndContactPoint) {
  Crossing x;
  add_connection(x.map, x.a1, End::End, x.c1, End::Start, kJ);
  add_connection(x.map, x.a2, End::End, x.c2, End::Start, kJ);
  add_connection(x.map, x.a1, End::End, x.d1, End::End, kJ);
  add_connection(x.map, x.c1, End::End, x.b1, End::Start, kJ);  // a connecting road's exit
  add_connection(x.map, x.a2, End::End, x.d1, End::Start, kJ);
  const OpenDriveDocument document = export_document(x.map);
  const OdrElement& junction = present(nth(document.root, "junction"));
  EXPECT_EQ(text(junction, "id"), "4");
  EXPECT_EQ(text(junction, "name"), "main");
  const auto connections = all(junction, "connection");
  ASSERT_EQ(connections.size(), 3u);
  const struct {
    const char* id;
    const char* connecting;
    const char* contact;
    std::vector<std::pair<std::int64_t, std::int64_t>> links;
  } expected[] = {
      {"0", "2", "start", {{-1, -1}, {-2, -2}}},
      {"1", "3", "end", {{-1, -1}}},
      {"2", "3", "start", {{-2, -1}}},
  };
  for (std::size_t i = 0; i < connections.size(); ++i) {
    const OdrElement& c = *connections[i];
    EXPECT_EQ(text(c, "id"), expected[i].id);
    EXPECT_EQ(text(c, "incomingRoad"), "0");
    EXPECT_EQ(text(c, "connectingRoad"), expected[i].connecting);
    EXPECT_EQ(text(c, "contactPoint"), expected[i].contact);
    std::vector<std::pair<std::int64_t, std::int64_t>> links;
    for (const OdrElement* l : all(c, "laneLink")) {
      links.emplace_back(integer(*l, "from"), integer(*l, "to"));
    }
    EXPECT_EQ(links, expected[i].links) << i;
  }
  const auto lines = link_lines(document.trace);
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"junction/j junction:4 exact",
                                            "connection/0 connection:4/0 merged",
                                            "connection/1 connection:4/0 merged",
                                            "connection/2 connection:4/1 merged",
                                            "connection/4 connection:4/2 merged"}));
}

TEST(JunctionRecord, AJunctionNoOrdinaryRoadEntersIsLeftOutNamedByNoRecordAndSaidSo) {
  Crossing x;
  add_connection(x.map, x.c1, End::End, x.b1, End::Start, kJ);
  const OpenDriveDocument document = export_document(x.map);
  EXPECT_EQ(nth(document.root, "junction"), nullptr);
  // No record names it: roads a and b lead to it alone, and its connecting roads are in none.
  for (const std::size_t road : {0u, 1u}) {
    EXPECT_EQ(nth(present(nth(document.root, "road", road)), "link"), nullptr) << road;
  }
  EXPECT_EQ(text(present(nth(document.root, "road", 2)), "junction"), "-1");
  EXPECT_EQ(text(present(nth(document.root, "road", 3)), "junction"), "-1");
  for (const std::string& line : link_lines(document.trace)) {
    EXPECT_EQ(line.find("junction"), std::string::npos) << line;
  }
  // The movement is c's lane link: c's end, which the map links to nothing, is written
  // linked to b's start, where its one movement leads.
  const OdrElement& c = present(nth(document.root, "road", 2));
  EXPECT_EQ(text(present(at(c, {"link", "successor"})), "elementId"), "1");
  EXPECT_EQ(text(present(at(c, {"link", "successor"})), "contactPoint"), "start");
  EXPECT_EQ(
      integer(present(at(c, {"lanes", "laneSection", "right", "lane", "link", "successor"})), "id"),
      -1);
  EXPECT_EQ(opendrive_format_warnings(x.map),
            (std::vector<std::string>{
                "junction junction/j has no connection from a road outside it, and an OpenDRIVE "
                "junction needs one, so it is not written: the roads that lead to it are written "
                "without that link, and its connecting roads as roads of no junction"}));

  // A junction nothing names needs no sentence.
  core::Map lone;
  lone.junctions.insert(kJ, core::Junction{kJ, std::nullopt, {}, {}, std::nullopt});
  EXPECT_TRUE(opendrive_format_warnings(lone).empty());
}

TEST(JunctionRecord, OneConnectionPerConnectingRoadWhereItsLinksSayTheRest) {
  // Connecting road c runs both ways: a's lane enters it at its start, b's backward lane at
  // its end, and a and b link to the junction. c is written linked to the ends its movements
  // join (a's end, b's start), whatever its own links say (crossed, naming b's far end past a
  // second section of b, or none), with its lane links. OpenDRIVE 1.7 has one connection per
  // connecting road: a reader following a or b into the junction takes c's connection there
  // and follows c's links back to the road it came from, so one connection is written.
  enum class Links { Both, None, FarEnd, Crossed };
  for (const Links links : {Links::Both, Links::None, Links::FarEnd, Links::Crossed}) {
    SCOPED_TRACE(static_cast<int>(links));
    Crossing x;
    core::Road& b = *x.map.roads.get_mut(core::RoadId("road/b"));
    const core::LaneId b2 = add_lane(x.map, b, Side::Left, 1, core::Direction::Backward).id;
    const core::LaneId c3 = add_lane(x.map, *x.map.roads.get_mut(core::RoadId("road/c")),
                                     Side::Left, 1, core::Direction::Backward)
                                .id;
    if (links == Links::Crossed) {
      core::Road& c = *x.map.roads.get_mut(core::RoadId("road/c"));
      c.link.predecessor = core::RoadEndpoint{core::RoadId("road/b"), End::Start};
      c.link.successor = core::RoadEndpoint{core::RoadId("road/a"), End::End};
    } else if (links != Links::None) {
      core::Road& c = *x.map.roads.get_mut(core::RoadId("road/c"));
      c.link.predecessor = core::RoadEndpoint{core::RoadId("road/a"), End::End};
      c.link.successor =
          core::RoadEndpoint{core::RoadId("road/b"), links == Links::Both ? End::Start : End::End};
    }
    if (links == Links::FarEnd) {
      core::Lane& later = add_lane(x.map, b, Side::Left, 1, core::Direction::Backward);
      b.sections.front().lanes.pop_back();
      b.sections.push_back(core::CrossSection{20, {later.id}});
      later.section = 1;
    }
    add_connection(x.map, x.a1, End::End, x.c1, End::Start, kJ);
    add_connection(x.map, b2, End::Start, c3, End::End, kJ);
    const OpenDriveDocument document = export_document(x.map);
    const OdrElement& junction = present(nth(document.root, "junction"));
    // (incoming road, contact point) of each connection written.
    std::vector<std::pair<std::string, std::string>> written;
    for (const OdrElement* c : all(junction, "connection")) {
      written.emplace_back(text(*c, "incomingRoad"), text(*c, "contactPoint"));
    }
    EXPECT_EQ(written, (std::vector<std::pair<std::string, std::string>>{{"0", "start"}}));
    const OdrElement& c = present(nth(document.root, "road", 2));
    EXPECT_EQ(text(present(at(c, {"link", "predecessor"})), "elementId"), "0");
    EXPECT_EQ(text(present(at(c, {"link", "predecessor"})), "contactPoint"), "end");
    EXPECT_EQ(text(present(at(c, {"link", "successor"})), "elementId"), "1");
    EXPECT_EQ(text(present(at(c, {"link", "successor"})), "contactPoint"), "start");
    EXPECT_EQ(integer(present(at(c, {"lanes", "laneSection", "right", "lane", "link",
                                     "predecessor"})),
                      "id"),
              -1);
    EXPECT_EQ(integer(present(at(c, {"lanes", "laneSection", "left", "lane", "link",
                                     "successor"})),
                      "id"),
              1);
    const auto warnings = opendrive_format_warnings(x.map);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  }
}

TEST(JunctionRecord, RoadsEnteringAConnectingRoadItsLinksDoNotNameHaveTheirConnections) {
  // a, e and f all link to the junction and enter connecting road c at its start: c names
  // one of them (a, the first), whose movement its links say; e's and f's are written as
  // connections of their own, with the sentence, and named as movements a reader following
  // e's and f's links does not find (c does not name them back).
  Crossing x;
  core::Road& e = add_road(x.map, "e", line({40, -3.5, 0}, {40, -40, 0}));
  const core::LaneId e1 = add_lane(x.map, e, Side::Left, 1, core::Direction::Backward).id;
  e.link.predecessor = kJ;
  core::Road& f = add_road(x.map, "f", line({40, 3.5, 0}, {40, 40, 0}));
  const core::LaneId f1 = add_lane(x.map, f, Side::Left, 1, core::Direction::Backward).id;
  f.link.predecessor = kJ;
  add_connection(x.map, x.a1, End::End, x.c1, End::Start, kJ);
  add_connection(x.map, e1, End::Start, x.c2, End::Start, kJ);
  add_connection(x.map, f1, End::Start, x.c2, End::Start, kJ);
  const OpenDriveDocument document = export_document(x.map);
  std::vector<std::pair<std::string, std::string>> written;
  for (const OdrElement* c : all(present(nth(document.root, "junction")), "connection")) {
    written.emplace_back(text(*c, "incomingRoad"), text(*c, "connectingRoad"));
  }
  EXPECT_EQ(written, (std::vector<std::pair<std::string, std::string>>{{"4", "2"}, {"5", "2"}}));
  EXPECT_EQ(text(present(at(present(nth(document.root, "road", 2)), {"link", "predecessor"})),
                 "elementId"),
            "0");
  EXPECT_EQ(opendrive_format_warnings(x.map),
            (std::vector<std::string>{
                "connecting road road/c of junction junction/j is entered at 2 road ends that "
                "its own links do not name; OpenDRIVE 1.7 allows one connection per connecting "
                "road, and all 2 are written",
                "2 lane connections are written where a reader following the links out of the "
                "lane each leaves does not find them (a lane's link names the lane entered, or "
                "its road's link a junction whose connection leads into a road that names it "
                "back): connection/1, connection/2"}));
}

TEST(JunctionRecord, AConnectingRoadEnteredAtOneRoadEndItsLinksDoNotNameBreaksNoRule) {
  // Connecting road c of junction j is entered at its start by a, whose link names j, and by
  // connecting road h of junction k, whose end leads on into c and into g of junction m and
  // names m. c names a's end, whose connection its links say, written in j; h's connections
  // are m's. Only h's enters c at a road end c's links do not name: one connection, as
  // OpenDRIVE 1.7 allows, and no sentence of that rule; but a reader following h's link into
  // m does not find h → c there (c does not name h back), which is said.
  core::Map map;
  const core::JunctionId k("junction/k");
  const core::JunctionId m("junction/m");
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {40, 0, 0}));
  a.link.successor = kJ;
  const core::LaneId a1 = add_lane(map, a, Side::Right, 1).id;
  core::Road& c = add_road(map, "c", line({40, 0, 0}, {60, 0, 0}));
  c.junction = kJ;
  const core::LaneId c1 = add_lane(map, c, Side::Right, 1).id;
  core::Road& e = add_road(map, "e", line({40, 40, 0}, {40, 20, 0}));
  e.link.successor = k;
  const core::LaneId e1 = add_lane(map, e, Side::Right, 1).id;
  core::Road& h = add_road(map, "h", line({40, 20, 0}, {40, 0, 0}));
  h.junction = k;
  h.link.successor = m;
  const core::LaneId h1 = add_lane(map, h, Side::Right, 1).id;
  core::Road& g = add_road(map, "g", line({40, 0, 0}, {40, -20, 0}));
  g.junction = m;
  const core::LaneId g1 = add_lane(map, g, Side::Right, 1).id;
  for (const auto& [id, connecting] :
       {std::pair{kJ, "road/c"}, std::pair{k, "road/h"}, std::pair{m, "road/g"}}) {
    map.junctions.insert(id, core::Junction{id, std::nullopt, {}, {core::RoadId(connecting)},
                                            std::nullopt});
  }
  add_connection(map, a1, End::End, c1, End::Start, kJ);
  add_connection(map, e1, End::End, h1, End::Start, k);
  add_connection(map, h1, End::End, c1, End::Start, k);
  add_connection(map, h1, End::End, g1, End::Start, k);
  const OpenDriveDocument document = export_document(map);
  // Each junction's id and its connections as "incoming connecting contact".
  std::vector<std::string> written;
  for (const OdrElement* junction : all(document.root, "junction")) {
    written.push_back(text(*junction, "id"));
    for (const OdrElement* connection : all(*junction, "connection")) {
      written.push_back(text(*connection, "incomingRoad") + " " +
                        text(*connection, "connectingRoad") + " " +
                        text(*connection, "contactPoint"));
    }
  }
  EXPECT_EQ(written, (std::vector<std::string>{"5", "0 1 start", "6", "2 3 start", "7",
                                               "3 4 start", "3 1 start"}));
  const OdrElement& written_c = present(nth(document.root, "road", 1));
  EXPECT_EQ(text(present(at(written_c, {"link", "predecessor"})), "elementId"), "0");
  EXPECT_EQ(opendrive_format_warnings(map),
            std::vector<std::string>{
                "1 lane connection is written where a reader following the links out of the lane "
                "it leaves does not find it (a lane's link names the lane entered, or its road's "
                "link a junction whose connection leads into a road that names it back): "
                "connection/2"});
}

TEST(JunctionRecord, MovementsOutOfAConnectingRoadToSeveralRoadsAreTheirConnections) {
  // c's end leads on to b's and e's starts, both linked to the junction, and c has no links:
  // no road link can say both, so c's end names b, whose lanes meet it nearest (a reader
  // following c's links finds c → b), and c → e is written as a connection of the road entered
  // into c at its end (a reader tells the way from the lanes'), which a reader following c's
  // links does not find, and is said.
  Crossing x;
  core::Road& e = add_road(x.map, "e", line({60, -3.5, 0}, {100, -3.5, 0}));
  const core::LaneId e1 = add_lane(x.map, e, Side::Right, 1).id;
  e.link.predecessor = kJ;
  add_connection(x.map, x.c1, End::End, x.b1, End::Start, kJ);
  add_connection(x.map, x.c2, End::End, e1, End::Start, kJ);
  const OpenDriveDocument document = export_document(x.map);
  const OdrElement* junction = nth(document.root, "junction");
  ASSERT_NE(junction, nullptr);
  std::vector<std::vector<std::string>> written;
  for (const OdrElement* c : all(*junction, "connection")) {
    const OdrElement& link = present(nth(*c, "laneLink"));
    written.push_back({text(*c, "incomingRoad"), text(*c, "connectingRoad"),
                       text(*c, "contactPoint"), std::to_string(integer(link, "from")),
                       std::to_string(integer(link, "to"))});
  }
  EXPECT_EQ(written, (std::vector<std::vector<std::string>>{{"4", "2", "end", "-1", "-2"}}));
  const OdrElement& c_link = present(nth(present(nth(document.root, "road", 2)), "link"));
  EXPECT_EQ(nth(c_link, "predecessor"), nullptr);
  EXPECT_EQ(text(present(nth(c_link, "successor")), "elementId"), "1");
  EXPECT_EQ(text(present(nth(c_link, "successor")), "contactPoint"), "start");
  EXPECT_EQ(opendrive_format_warnings(x.map),
            std::vector<std::string>{
                "1 lane connection is written where a reader following the links out of the lane "
                "it leaves does not find it (a lane's link names the lane entered, or its road's "
                "link a junction whose connection leads into a road that names it back): "
                "connection/1"});
}

TEST(JunctionRecord, PrioritiesFromRightOfWayRules) {
  Crossing x;
  add_connection(x.map, x.a1, End::End, x.c1, End::Start, kJ);
  add_connection(x.map, x.a1, End::End, x.c2, End::Start, kJ);
  add_connection(x.map, x.a2, End::End, x.d1, End::Start, kJ);
  x.map.rules.push_back(core::SpeedLimitRule{core::SpeedLimit{10}, {x.a1}});
  // a1 reaches c twice: one high road.
  x.map.rules.push_back(core::RightOfWayRule{{x.a1, x.a1}, {x.a2}, std::nullopt});
  // Its yielding lane enters nothing here.
  x.map.rules.push_back(core::RightOfWayRule{{x.a1}, {x.b1}, std::nullopt});
  const OpenDriveDocument document = export_document(x.map);
  const OdrElement& junction = present(nth(document.root, "junction"));
  const auto priorities = all(junction, "priority");
  ASSERT_EQ(priorities.size(), 1u);
  EXPECT_EQ(text(*priorities[0], "high"), "2");
  EXPECT_EQ(text(*priorities[0], "low"), "3");
  const auto lines = link_lines(document.trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "rule/1 junction:4 merged priority");
}

core::MapObject& add_light(core::Map& map, std::string_view name, std::vector<core::LaneId> lanes) {
  return add_object(map, name, core::TrafficLightObject{}, core::PointGeometry{}, std::move(lanes));
}

TEST(Controllers, RuleControllersThenGroupsOfTheRemainingLights) {
  Crossing x;
  // Lane b1 runs backward on b: it finds the junction at b's start.
  x.map.lanes.get_mut(x.b1)->direction = core::Direction::Backward;
  add_light(x.map, "l0", {x.a1});
  add_light(x.map, "l1", {x.a2});
  add_light(x.map, "l2", {x.b1});
  add_light(x.map, "l3", {x.a1});
  add_light(x.map, "l4", {});
  add_light(x.map, "l5", {});
  add_object(x.map, "sign", core::TrafficSignObject{"206"}, core::PointGeometry{}, {x.a1});
  const auto id = [](const char* name) { return core::ObjectId::named(name); };
  x.map.rules.push_back(core::RightOfWayRule{{}, {}, std::nullopt});
  x.map.rules.push_back(core::TrafficLightRule{{id("missing"), id("sign")}, {}, {}});
  x.map.rules.push_back(core::TrafficLightRule{{id("l1"), id("l1"), id("l0")}, {}, {}});
  x.map.rules.push_back(core::TrafficLightRule{{id("l0")}, {}, {}});

  const auto controllers = build_controllers(x.map);
  ASSERT_EQ(controllers.size(), 4u);
  EXPECT_EQ(controllers[0].id, "0");
  EXPECT_EQ(controllers[0].name, "object/l1");
  EXPECT_EQ(controllers[0].lights, (std::vector<core::ObjectId>{id("l1"), id("l0")}));
  EXPECT_EQ(controllers[0].rule, 2u);
  EXPECT_EQ(controllers[0].junction, kJ);
  // l2 and l3 stand at j but on different roads; l4 and l5 serve no lane.
  EXPECT_EQ(controllers[1].lights, (std::vector<core::ObjectId>{id("l2")}));
  EXPECT_EQ(controllers[1].junction, kJ);
  EXPECT_EQ(controllers[1].rule, std::nullopt);
  EXPECT_EQ(controllers[2].lights, (std::vector<core::ObjectId>{id("l3")}));
  EXPECT_EQ(controllers[3].id, "3");
  EXPECT_EQ(controllers[3].lights, (std::vector<core::ObjectId>{id("l4"), id("l5")}));
  EXPECT_EQ(controllers[3].junction, std::nullopt);

  EXPECT_EQ(light_junction(x.map, *x.map.objects.get(id("l2"))), kJ);
  x.map.lanes.get_mut(x.b1)->direction = core::Direction::Forward;
  EXPECT_EQ(light_junction(x.map, *x.map.objects.get(id("l2"))), std::nullopt);
}

TEST(Controllers, AreWrittenBeforeTheJunctionsThatReferToThem) {
  Crossing x;
  add_connection(x.map, x.a1, End::End, x.c1, End::Start, kJ);
  add_light(x.map, "l0", {x.a1});
  add_light(x.map, "l1", {x.a1});
  x.map.rules.push_back(core::TrafficLightRule{{core::ObjectId("object/l1")}, {}, {}});
  const OpenDriveDocument document = export_document(x.map);
  std::vector<std::string> top;
  for (const OdrElement& e : document.root.children) top.push_back(e.name);
  EXPECT_EQ(top, (std::vector<std::string>{"header", "road", "road", "road", "road", "controller",
                                           "controller", "junction"}));
  const OdrElement& first = present(nth(document.root, "controller"));
  EXPECT_EQ(text(first, "name"), "object/l1");
  EXPECT_EQ(text(present(nth(first, "control")), "signalId"), "1");
  const auto refs = all(present(nth(document.root, "junction")), "controller");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(text(*refs[1], "id"), "1");
  const auto lines = link_lines(document.trace);
  ASSERT_GE(lines.size(), 3u);
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"object/l1 controller:0 merged controller",
                                            "rule/0 controller:0 exact controller",
                                            "object/l0 controller:1 merged controller"}));
}

}  // namespace
}  // namespace korvane::opendrive
