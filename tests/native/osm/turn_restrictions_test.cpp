// Turn restrictions: which movements a junction's lane connections permit, and the relation
// written for every other turn between its arms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "osm/osm_fixtures.hpp"
#include "osm/turn_restrictions.hpp"

namespace korvane::osm {
namespace {

using namespace testing;
using core::Direction;
using core::End;

const core::JunctionId kJ = core::JunctionId::named("j");

// Arms w, e, s, n of junction j at the origin, each with a lane each way; w and s end at j,
// e and n start there.
struct Crossroads {
  core::Map map;

  Crossroads() {
    arm("w", {-50, 0, 0}, {-5, 0, 0}, End::End);
    arm("e", {5, 0, 0}, {50, 0, 0}, End::Start);
    arm("s", {0, -50, 0}, {0, -5, 0}, End::End);
    arm("n", {0, 5, 0}, {0, 50, 0}, End::Start);
    add_junction(map, "j", {id("w"), id("e"), id("s"), id("n")});
  }

  static core::RoadId id(std::string_view name) { return core::RoadId::named(name); }
  static core::LaneId lane(std::string_view road, int index) {
    return core::LaneId("lane/" + std::string(road) + "/" + std::to_string(index));
  }

  void arm(std::string_view name, core::Point3 a, core::Point3 b, End at) {
    core::Road& road = add_road(map, name, line(a, b));
    (at == End::End ? road.link.successor : road.link.predecessor) = kJ;
    add_lane(map, road, Direction::Forward);
    add_lane(map, road, Direction::Backward, core::LaneType::Driving, core::Side::Left);
  }

  // The lane of the arm that leaves it into the junction, and the one that enters it.
  static core::LaneEndpoint arriving(std::string_view road) {
    return road == "w" || road == "s" ? core::LaneEndpoint{lane(road, 0), End::End}
                                      : core::LaneEndpoint{lane(road, 1), End::Start};
  }
  static core::LaneEndpoint departing(std::string_view road) {
    return road == "e" || road == "n" ? core::LaneEndpoint{lane(road, 0), End::Start}
                                      : core::LaneEndpoint{lane(road, 1), End::End};
  }

  // A movement through a connecting road of its own.
  void through(std::string_view from, std::string_view to) {
    const std::string name = std::string(from) + "_" + std::string(to);
    core::Road& road = add_road(map, name, line({0, 0, 0}, {1, 1, 0}));
    road.junction = kJ;
    const core::LaneId inner = add_lane(map, road, Direction::Forward);
    const core::LaneEndpoint in = arriving(from);
    const core::LaneEndpoint out = departing(to);
    add_connection(map, in.lane, in.end, inner, End::Start, kJ);
    add_connection(map, inner, End::End, out.lane, out.end, kJ);
  }

  // A movement joining the two arms' lanes directly.
  void direct(std::string_view from, std::string_view to) {
    const core::LaneEndpoint in = arriving(from);
    const core::LaneEndpoint out = departing(to);
    add_connection(map, in.lane, in.end, out.lane, out.end, kJ);
  }

  // "from>to word" for every relation, in the document's id order: from the first made.
  std::vector<std::string> restrictions() {
    const Built built = build(map);
    std::vector<std::string> out;
    for (const auto& [id, r] : built->document.relations) {
      EXPECT_EQ(r.members.size(), 3u);
      EXPECT_EQ(r.members[1],
                (lanelet2::OsmMember{lanelet2::OsmMemberType::Node, built->junction_nodes.at(kJ),
                                     "via"}));
      EXPECT_EQ(r.tags.at("type"), "restriction");
      out.push_back(road_of(built, r.members[0].ref) + ">" + road_of(built, r.members[2].ref) +
                    " " + r.tags.at("restriction"));
    }
    return out;
  }

  static std::string road_of(const Built& built, OsmId way) {
    for (const auto& [road, ways] : built->road_ways) {
      if (std::find(ways.begin(), ways.end(), way) != ways.end()) {
        return std::string(road.text().substr(5));
      }
    }
    return "?";
  }
};

TEST(TurnRestrictions, OnlyStraightOnAndRightTurnsLeaveFourNoLeftTurns) {
  Crossroads x;
  for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{
           {"w", "e"}, {"e", "w"}, {"s", "n"}, {"n", "s"}}) {
    x.through(from, to);
  }
  x.direct("w", "s");  // right turns joined directly, without a connecting road
  x.direct("s", "e");
  x.direct("e", "n");
  x.direct("n", "w");
  EXPECT_EQ(x.restrictions(), (std::vector<std::string>{"w>n no_left_turn", "e>s no_left_turn",
                                                        "s>w no_left_turn", "n>e no_left_turn"}));
}

TEST(TurnRestrictions, WithoutConnectionsEveryTurnIsForbidden) {
  Crossroads x;
  EXPECT_EQ(x.restrictions(),
            (std::vector<std::string>{
                "w>e no_straight_on", "w>s no_right_turn", "w>n no_left_turn",
                "e>w no_straight_on", "e>s no_left_turn", "e>n no_right_turn",
                "s>w no_left_turn", "s>e no_right_turn", "s>n no_straight_on",
                "n>w no_right_turn", "n>e no_left_turn", "n>s no_straight_on"}));
}

// A one-way arm is the "from" only of movements it can arrive by, and the "to" only of those
// it can leave by: w only arrives at j (its lane runs east, into j), n only leaves it (its lane
// runs north, away from j).
TEST(TurnRestrictions, OneWayArmsRestrictOnlyTheWayTheyRun) {
  Crossroads x;
  for (const char* name : {"w", "n"}) {
    core::Road& road = *x.map.roads.get_mut(Crossroads::id(name));
    x.map.lanes.get_mut(road.lanes[1])->direction = Direction::Forward;
  }
  EXPECT_EQ(x.restrictions(),
            (std::vector<std::string>{
                "w>e no_straight_on", "w>s no_right_turn", "w>n no_left_turn",
                "e>s no_left_turn", "e>n no_right_turn",
                "s>e no_right_turn", "s>n no_straight_on"}));
}

TEST(TurnRestrictions, RestrictionWords) {
  const struct {
    double turn;
    const char* word;
  } cases[] = {{0, "no_straight_on"},   {45, "no_straight_on"}, {-45, "no_straight_on"},
               {45.0001, "no_left_turn"}, {134.9, "no_left_turn"}, {-90, "no_right_turn"},
               {135, nullptr},          {-135, nullptr},          {180, nullptr},
               {std::nan(""), nullptr}};
  for (const auto& c : cases) {
    const auto word = restriction_word(c.turn);
    if (c.word == nullptr) {
      EXPECT_EQ(word, std::nullopt) << c.turn;
    } else {
      EXPECT_EQ(word, c.word) << c.turn;
    }
  }
}

TEST(TurnRestrictions, DiagonalArmsAtTheTableEdges) {
  Crossroads x;
  // Leaving north-east (45° left of w's heading) and north-west (135°).
  x.arm("ne", {3.5, 3.5, 0}, {35, 35, 0}, End::Start);
  x.arm("nw", {-3.5, 3.5, 0}, {-35, 35, 0}, End::Start);
  core::Junction& j = *x.map.junctions.get_mut(kJ);
  j.incoming_roads = {Crossroads::id("w"), Crossroads::id("ne"), Crossroads::id("nw")};
  const auto all = x.restrictions();
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 1),
            (std::vector<std::string>{"w>ne no_straight_on"}));
  for (const std::string& r : all) EXPECT_NE(r.rfind("w>nw", 0), 0u) << r;
}

TEST(TurnRestrictions, RoadsCutAtBridgesNameTheWayAtTheJunction) {
  Crossroads x;
  for (const char* name : {"w", "e"}) {
    add_structure(x.map, std::string("br_") + name, core::Bridge{});
    put_on(x.map, Crossroads::id(name), core::StructureId::named(std::string("br_") + name), 10,
           20);
  }
  x.map.junctions.get_mut(kJ)->incoming_roads = {Crossroads::id("w"), Crossroads::id("e")};
  const Built built = build(x.map);
  ASSERT_EQ(built->document.relations.size(), 2u);
  const lanelet2::OsmRelation& w_to_e = built->document.relations.begin()->second;
  EXPECT_EQ(w_to_e.members[0].ref, built->road_ways.at(Crossroads::id("w")).back());
  EXPECT_EQ(w_to_e.members[2].ref, built->road_ways.at(Crossroads::id("e")).front());
  EXPECT_EQ(built->road_ways.at(Crossroads::id("w")).size(), 3u);
  const std::string link = link_lines(built->trace).back();
  EXPECT_EQ(link, "junction/j relation:" + std::to_string(built->next_id + 1) +
                      " part restriction");
}

TEST(TurnRestrictions, JunctionsWithoutANodeOrArmsGetNone) {
  Crossroads x;
  x.map.junctions.get_mut(kJ)->incoming_roads = {core::RoadId::named("gone")};
  EXPECT_TRUE(x.restrictions().empty());
  Crossroads y;
  for (const char* name : {"w", "e", "s", "n"}) {
    core::Road& road = *y.map.roads.get_mut(Crossroads::id(name));
    road.link = {};
  }
  EXPECT_TRUE(y.restrictions().empty());
}

TEST(TurnRestrictions, DirectAndConnectingRoadMovementsAreBothPermitted) {
  Crossroads x;
  x.direct("w", "e");
  x.through("w", "s");
  std::vector<const core::LaneConnection*> connections;
  for (const core::LaneConnection& c : x.map.connections) connections.push_back(&c);
  EXPECT_EQ(allowed_movements(x.map, connections),
            (Movements{{Crossroads::id("w"), Crossroads::id("e")},
                       {Crossroads::id("w"), Crossroads::id("s")}}));
  const auto all = x.restrictions();
  for (const std::string& r : all) {
    EXPECT_NE(r.rfind("w>s", 0), 0u) << r;
    EXPECT_NE(r.rfind("w>e", 0), 0u) << r;
  }
  EXPECT_EQ(all.size(), 10u);
}

}  // namespace
}  // namespace korvane::osm
