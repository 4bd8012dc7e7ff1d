// Where the roads linked to a junction end, and the node each end takes: one node per place a
// junction's roads meet, a road end no movement reaches far from its junction a dead end of its
// own, and a road whose two ends meet the junction (a loop, a piece across its middle) parting
// it nowhere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/ids/names.hpp"
#include "sumo/junction_parts.hpp"
#include "sumo/sumo_maps.hpp"
#include "sumo/sumo_names.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;

// Roads entered by hand: approach roads outside the junction and connecting roads inside it,
// each with one lane along its line, and the movements between their lanes.
struct Sketch {
  core::Map map;
  core::JunctionId junction = sketch_junction(map, "junction/j");

  // A road outside the junction from a to b, linked to the junction at the ends named.
  core::RoadId road(const std::string& name, core::Point3 a, core::Point3 b, bool start_linked,
                    bool end_linked) {
    const core::RoadId id = connector(map, name, junction, a, b);
    core::Road* road = map.roads.get_mut(id);
    road->junction.reset();
    if (start_linked) road->link.predecessor = junction;
    if (end_linked) road->link.successor = junction;
    return id;
  }
  // A connecting road from the end of `from` to the start of `to`, and its two movements.
  void connect(const std::string& name, const core::RoadId& from, const core::RoadId& to) {
    const core::Point3 a = core::Curve::end(map.roads.get(from)->reference_line);
    const core::Point3 b = core::Curve::start(map.roads.get(to)->reference_line);
    const core::RoadId inside = connector(map, name, junction, a, b);
    map.junctions.get_mut(junction)->connecting_roads.push_back(inside);
    movement(from, core::End::End, inside, core::End::Start);
    movement(inside, core::End::End, to, core::End::Start);
  }
  void movement(const core::RoadId& from, core::End from_end, const core::RoadId& to,
                core::End to_end) {
    const core::ConnectionId id("connection/" + std::to_string(map.connections.size()));
    map.connections.insert(
        id, core::LaneConnection{id, {core::lane_id(from, 0), from_end},
                                 {core::lane_id(to, 0), to_end}, junction});
  }
  JunctionParts parts() const { return junction_parts(map, name_sumo_elements(map), 1.0); }
};

struct Place {
  std::string node;
  core::Point3 position;
  bool junction = false;

  friend bool operator==(const Place&, const Place&) = default;
};

Place place(const JunctionParts& parts, const core::RoadId& road, core::End end) {
  const JunctionPlace* found = parts.at(road, end);
  EXPECT_NE(found, nullptr);
  if (found == nullptr) return {};
  return Place{found->node, found->position, found->junction.has_value()};
}

TEST(SumoJunctionParts, AJunctionWhoseRoadsMeetInTwoPlacesFarApartIsANodeForEach) {
  // Two crossings of one junction 200 m apart, each of a road running on through a 10 m
  // connecting road: the first place, whose first end comes first, keeps the junction's node.
  Sketch s;
  const auto a = s.road("a", {-50, 0, 0}, {-5, 0, 0}, false, true);
  const auto b = s.road("b", {5, 0, 0}, {50, 0, 0}, true, false);
  const auto c = s.road("c", {150, 0, 0}, {195, 0, 0}, false, true);
  const auto d = s.road("d", {205, 0, 0}, {250, 0, 0}, true, false);
  s.connect("ab", a, b);
  s.connect("cd", c, d);
  const JunctionParts parts = s.parts();
  EXPECT_EQ(place(parts, a, core::End::End), (Place{"j_j", {0, 0, 0}, true}));
  EXPECT_EQ(place(parts, b, core::End::Start), (Place{"j_j", {0, 0, 0}, true}));
  EXPECT_EQ(place(parts, c, core::End::End), (Place{"j_j.1", {200, 0, 0}, true}));
  EXPECT_EQ(place(parts, d, core::End::Start), (Place{"j_j.1", {200, 0, 0}, true}));
  EXPECT_EQ(parts.at(a, core::End::Start), nullptr);
  EXPECT_TRUE(parts.strays.empty());

  // Two crossings `apart` metres apart across the roads: the nodes of their four road ends.
  const auto crossings = [](double apart) {
    Sketch two;
    const auto e = two.road("a", {-50, 0, 0}, {-5, 0, 0}, false, true);
    const auto f = two.road("b", {5, 0, 0}, {50, 0, 0}, true, false);
    const auto g = two.road("c", {-50, apart, 0}, {-5, apart, 0}, false, true);
    const auto h = two.road("d", {5, apart, 0}, {50, apart, 0}, true, false);
    two.connect("ab", e, f);
    two.connect("cd", g, h);
    const JunctionParts found = two.parts();
    return std::vector<std::string>{
        place(found, e, core::End::End).node, place(found, f, core::End::Start).node,
        place(found, g, core::End::End).node, place(found, h, core::End::Start).node};
  };
  // 60 m apart (a 50 m gap between their connecting roads), still a node each; brought within
  // 15 m of each other, the two places are one.
  EXPECT_EQ(crossings(60), (std::vector<std::string>{"j_j", "j_j", "j_j.1", "j_j.1"}));
  EXPECT_EQ(crossings(14), (std::vector<std::string>{"j_j", "j_j", "j_j", "j_j"}));
}

TEST(SumoJunctionParts, AMovementJoinsRoadEndsWhateverRoadRunsBetween) {
  // Road a ends at the junction; road m runs on from a's end, joined to it directly, 45 m on
  // back to the junction, where it joins c. A ramp x beside m leads from a's end to c: the
  // junction is one node, which m leaves and comes back to (its edge is cut along it), so that
  // the ramp's movement is a connection.
  Sketch s;
  const auto a = s.road("a", {0, -50, 0}, {0, 0, 0}, false, true);
  const auto m = s.road("m", {0, 0, 0}, {0, 45, 0}, false, true);
  s.map.roads.get_mut(m)->link.predecessor = core::RoadEndpoint{a, core::End::End};
  const auto c = s.road("c", {0, 55, 0}, {0, 100, 0}, true, false);
  s.connect("mc", m, c);
  s.connect("x", a, c);
  const JunctionParts parts = s.parts();
  const std::vector<std::string> nodes{place(parts, m, core::End::End).node,
                                       place(parts, c, core::End::Start).node,
                                       place(parts, a, core::End::End).node};
  EXPECT_EQ(nodes, (std::vector<std::string>{"j_j", "j_j", "j_j"}));
  EXPECT_EQ(parts.at(m, core::End::Start), nullptr);
}

TEST(SumoJunctionParts, ARoadEndNoMovementReachesGoesWithTheJunctionOnlyNearIt) {
  // A crossing through a 10 m connecting road; road n ends 8 m from it with no movement, and
  // road far 60 m from it: n's end is the junction's, far's a dead end of its own.
  Sketch s;
  const auto a = s.road("a", {-50, 0, 0}, {-5, 0, 0}, false, true);
  const auto b = s.road("b", {5, 0, 0}, {50, 0, 0}, true, false);
  const auto n = s.road("n", {0, 40, 0}, {0, 8, 0}, false, true);
  const auto far = s.road("far", {100, 60, 0}, {60, 60, 0}, false, true);
  s.connect("ab", a, b);
  const JunctionParts parts = s.parts();
  EXPECT_EQ(place(parts, n, core::End::End).node, "j_j");
  EXPECT_EQ(place(parts, far, core::End::End), (Place{"n_far_end", {60, 60, 0}, false}));
  ASSERT_EQ(parts.strays.size(), 1u);
  EXPECT_EQ(parts.strays[0].end, (core::RoadEndpoint{far, core::End::End}));
  EXPECT_EQ(parts.strays[0].junction, s.junction);
  EXPECT_NEAR(parts.strays[0].distance, std::hypot(55.0, 60.0), 1e-9);
}

TEST(SumoJunctionParts, APieceAcrossTheMiddleBetweenTwoConnectingRoadsPartsNothing) {
  // Road m, 2 m long, runs across the junction's middle between two of its connecting roads:
  // the junction stays one node, which takes m in (inner_roads.hpp).
  Sketch s;
  const auto a = s.road("a", {-50, 0, 0}, {-5, 0, 0}, false, true);
  const auto m = s.road("m", {-1, 0, 0}, {1, 0, 0}, true, true);
  const auto c = s.road("c", {5, 0, 0}, {50, 0, 0}, true, false);
  s.connect("am", a, m);
  s.connect("mc", m, c);
  const JunctionParts parts = s.parts();
  EXPECT_EQ(place(parts, a, core::End::End).node, "j_j");
  EXPECT_EQ(place(parts, m, core::End::Start).node, "j_j");
  EXPECT_EQ(place(parts, m, core::End::End).node, "j_j");
  EXPECT_EQ(place(parts, c, core::End::Start).node, "j_j");
}

}  // namespace
}  // namespace korvane::sumo
