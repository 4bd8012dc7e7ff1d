// Fixed-time programs of traffic-light nodes: links, approach groups, phases and letters.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/junctions.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/signal_programs.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using core::Point3;
namespace fx = core::fixtures;
constexpr double kDegree = std::numbers::pi / 180;

// A signalised node "j" at the origin with edges built by hand: an approach arrives at the
// origin heading `degrees`; an exit leaves it heading `degrees`. One lane each.
struct Junction {
  core::Map map;
  SumoNetwork network{map};

  Junction() { network.nodes.emplace("j", SumoNode{std::nullopt, {}, SumoNode::Kind::TrafficLight, false}); }

  std::uint64_t edge(double degrees, bool arriving, std::size_t lanes = 1) {
    const Point3 d{std::cos(degrees * kDegree) * 10, std::sin(degrees * kDegree) * 10, 0};
    SumoEdge edge;
    edge.id = "e" + std::to_string(network.edges.size());
    edge.from = arriving ? "far" : "j";
    edge.to = arriving ? "j" : "far";
    edge.shape = arriving ? core::Polyline3{{Point3{} - d, Point3{}}} : core::Polyline3{{Point3{}, d}};
    SumoLane lane;
    lane.shape = edge.shape;
    edge.lanes.assign(lanes, lane);
    network.edges.push_back(edge);
    return network.edges.size() - 1;
  }
  void link(std::uint64_t from, std::uint64_t to, std::uint64_t from_lane = 0,
            std::uint64_t to_lane = 0) {
    network.connections[ConnectionKey{from, from_lane, to, to_lane}];
  }
  SignalProgram program() {
    build_signal_programs(network);
    return network.programs.at("j");
  }
};

std::vector<std::string> states(const SignalProgram& program) {
  std::vector<std::string> out;
  for (const SignalPhase& phase : program.phases) out.push_back(phase.state);
  return out;
}

std::vector<std::uint32_t> durations(const SignalProgram& program) {
  std::vector<std::uint32_t> out;
  for (const SignalPhase& phase : program.phases) out.push_back(phase.duration);
  return out;
}

TEST(SumoSignalPrograms, HeadingsAndWrap) {
  EXPECT_DOUBLE_EQ(wrap(1.5 * std::numbers::pi), -0.5 * std::numbers::pi);
  EXPECT_EQ(wrap(-std::numbers::pi), std::numbers::pi);
  EXPECT_EQ(wrap(std::numbers::pi), std::numbers::pi);
  EXPECT_DOUBLE_EQ(wrap(-5 * std::numbers::pi / 2), -std::numbers::pi / 2);
  const core::Polyline3 one{{{3, 4, 0}}};
  EXPECT_EQ(start_heading(one), 0);
  EXPECT_EQ(end_heading(core::Polyline3{}), 0);
  const core::Polyline3 l{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
  EXPECT_EQ(start_heading(l), 0);
  EXPECT_DOUBLE_EQ(end_heading(l), std::numbers::pi / 2);
}

TEST(SumoSignalPrograms, NoLinksNoProgram) {
  Junction j;
  const std::uint64_t in = j.edge(0, true), out = j.edge(0, false);
  j.network.nodes.emplace("plain", SumoNode{});
  j.network.edges[in].to = "plain";
  j.link(in, out);
  build_signal_programs(j.network);
  EXPECT_TRUE(j.network.programs.empty());
}

TEST(SumoSignalPrograms, OneApproach) {
  Junction j;
  const std::uint64_t in = j.edge(0, true, 2);
  const std::uint64_t straight = j.edge(0, false), left = j.edge(90, false);
  j.link(in, straight, 0, 0);
  j.link(in, left, 0, 0);
  j.link(in, left, 1, 0);  // two links into one lane
  const SignalProgram program = j.program();
  EXPECT_EQ(program.id, "j");
  EXPECT_EQ(program.links, (std::vector<ConnectionKey>{{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 1, 2, 0}}));
  EXPECT_EQ(states(program), (std::vector<std::string>{"Ggg", "yyy", "rrr"}));
  EXPECT_EQ(durations(program), (std::vector<std::uint32_t>{35, 3, 2}));
}

TEST(SumoSignalPrograms, OppositePairsAndTheTurnsThatYield) {
  for (const auto handedness : {core::Handedness::RightHand, core::Handedness::LeftHand}) {
    Junction j;
    j.map.metadata.handedness = handedness;
    // Approaches from the west (heading 0) and east (180); exits east (0), north (90),
    // south (-90) and west (180).
    const std::uint64_t west = j.edge(0, true), east = j.edge(180, true);
    // Two lanes out south and west, so that no two links share a lane.
    const std::uint64_t to_east = j.edge(0, false), to_north = j.edge(90, false),
                        to_south = j.edge(-90, false, 2), to_west = j.edge(180, false, 2);
    j.link(west, to_east);        // straight
    j.link(west, to_north);       // left
    j.link(west, to_south);       // right
    j.link(west, to_west);        // back
    j.link(east, to_west, 0, 1);  // straight
    j.link(east, to_south, 0, 1); // left
    const SignalProgram program = j.program();
    // Facing each other, both approaches are one group.
    const std::string left = handedness == core::Handedness::RightHand ? "g" : "G";
    const std::string right = handedness == core::Handedness::RightHand ? "G" : "g";
    EXPECT_EQ(states(program),
              (std::vector<std::string>{"G" + left + right + "g" + left + "G", "yyyyyy",
                                        "rrrrrr"}));
  }
}

// One approach from the south, two lanes (lane 0 on the right); movements whose paths cross
// inside the node: the one from the outer lane goes first.
TEST(SumoSignalPrograms, MovementsOfOneApproachThatCrossYield) {
  const auto state = [](std::vector<std::pair<ConnectionKey, core::Polyline3>> paths) {
    Junction j;
    const std::uint64_t in = j.edge(90, true, 2);
    j.edge(90, false, 2);  // north
    j.edge(0, false, 2);   // east
    for (std::uint64_t lane = 0; lane < 2; ++lane) {
      const double x = lane == 0 ? 1.75 : -1.75;
      j.network.edges[in].lanes[lane].shape = core::Polyline3{{{x, -10, 0}, {x, 0, 0}}};
    }
    for (auto& [key, path] : paths) j.network.connections[key].via_shape = path;
    return j.program().phases.front().state;
  };
  const core::Polyline3 straight_right_lane{{{1.75, 0, 0}, {1.75, 20, 0}}};
  const core::Polyline3 straight_left_lane{{{-1.75, 0, 0}, {-1.75, 20, 0}}};
  // From the left lane, turning right across the straight path of the right lane.
  const core::Polyline3 turn_over{{{-1.75, 0, 0}, {0, 6, 0}, {10, 10, 0}}};
  EXPECT_EQ(state({{{0, 0, 1, 0}, straight_right_lane}, {{0, 1, 2, 0}, turn_over}}), "Gg");
  // Beside each other, nothing crosses: both go.
  const core::Polyline3 turn_beside{{{1.75, 0, 0}, {4, 4, 0}, {10, 5, 0}}};
  EXPECT_EQ(state({{{0, 0, 2, 0}, turn_beside}, {{0, 1, 1, 1}, straight_left_lane}}), "GG");
  // Two straight paths swapping lanes: the outer lane's goes first.
  const core::Polyline3 over_left{{{1.75, 0, 0}, {-1.75, 20, 0}}};
  const core::Polyline3 over_right{{{-1.75, 0, 0}, {1.75, 20, 0}}};
  EXPECT_EQ(state({{{0, 0, 1, 1}, over_left}, {{0, 1, 1, 0}, over_right}}), "Gg");
}

// Approaches from the west and the east, each straight on into a road that runs across the
// node's area, the two roads crossing at (2.67, 3.33): where both come back to the node (a road
// passing the junction twice, or two roads joined end to end at a plain joint doing so), the
// movements cross inside the node as netconvert takes it and both yield; a road that leads
// away, or on to another junction's node, is no part of the node.
TEST(SumoSignalPrograms, RoadsPassingTheNodeTwiceCrossInside) {
  enum class Back { Direct, ThroughJoint, ThroughOtherJunction, Away };
  const auto state = [](Back back) {
    Junction j;
    j.network.nodes.emplace("joint", SumoNode{});
    j.network.nodes.emplace("other", SumoNode{core::JunctionId("junction/other"), {},
                                              SumoNode::Kind::Plain, false});
    const auto add = [&](std::string from, std::string to, std::vector<Point3> points) {
      SumoEdge edge;
      edge.id = "e" + std::to_string(j.network.edges.size());
      edge.from = std::move(from);
      edge.to = std::move(to);
      edge.shape = core::Polyline3{std::move(points)};
      SumoLane lane;
      lane.shape = edge.shape;
      edge.lanes.push_back(lane);
      j.network.edges.push_back(edge);
      return j.network.edges.size() - 1;
    };
    const std::uint64_t west = add("far", "j", {{-20, -2, 0}, {-10, -2, 0}});
    const std::uint64_t east = add("far", "j", {{20, 2, 0}, {10, 2, 0}});
    const std::uint64_t p = add("j", "j", {{-8, -2, 0}, {8, 6, 0}});
    const std::string joint = back == Back::ThroughJoint           ? "joint"
                              : back == Back::ThroughOtherJunction ? "other"
                              : back == Back::Away                 ? "far"
                                                                   : "j";
    const std::uint64_t q = add("j", joint, {{8, 2, 0}, {0, 4, 0}});
    if (joint != "j") j.link(q, add(joint, "j", {{0, 4, 0}, {-8, 6, 0}}));
    j.link(west, p);
    j.link(east, q);
    return j.program().phases.front().state;
  };
  EXPECT_EQ(state(Back::Direct), "gg");
  EXPECT_EQ(state(Back::ThroughJoint), "gg");
  EXPECT_EQ(state(Back::ThroughOtherJunction), "GG");
  EXPECT_EQ(state(Back::Away), "GG");
}

TEST(SumoSignalPrograms, ApproachGroupsByFacing) {
  const auto groups = [](std::vector<double> headings) {
    Junction j;
    std::vector<std::uint64_t> in;
    for (const double h : headings) in.push_back(j.edge(h, true));
    const std::uint64_t out = j.edge(0, false);
    for (const std::uint64_t e : in) j.link(e, out);
    const SignalProgram program = j.program();
    return std::make_pair(program.phases.size() / 3, program.phases.front().duration);
  };
  EXPECT_EQ(groups({0, 120, 240}), std::make_pair(std::size_t{3}, std::uint32_t{25}));
  EXPECT_EQ(groups({0, 150}), std::make_pair(std::size_t{1}, std::uint32_t{35}));
  EXPECT_EQ(groups({0, 140}), std::make_pair(std::size_t{2}, std::uint32_t{35}));
  EXPECT_EQ(groups({0, 180, 170}), std::make_pair(std::size_t{2}, std::uint32_t{35}));
  EXPECT_EQ(groups({0, 180, 10, 190}), std::make_pair(std::size_t{2}, std::uint32_t{35}));
  EXPECT_EQ(groups({0, 180, 90, 270, 45}), std::make_pair(std::size_t{3}, std::uint32_t{25}));
}

// A light governing an approach at each of two nodes (j, and k 100 m east) shows one colour
// at a time: one program filed under both, those approaches green in the same phases; an
// approach at j it does not govern, across theirs, has a phase of its own. The left turn at k
// has priority: nothing at k opposes it.
TEST(SumoSignalPrograms, OneLightOneProgramOverItsNodes) {
  Junction j;
  j.network.nodes.emplace("k", SumoNode{std::nullopt, {}, SumoNode::Kind::TrafficLight, false});
  const std::uint64_t street = j.edge(180, true), side = j.edge(90, true);
  const std::uint64_t onward = j.edge(180, false);
  const std::uint64_t into_k = j.edge(180, true), out_of_k = j.edge(-90, false);
  for (const std::uint64_t e : {into_k, out_of_k}) {
    SumoEdge& edge = j.network.edges[e];
    for (Point3& p : edge.shape.points) p.x += 100;
    edge.lanes[0].shape = edge.shape;
    (e == into_k ? edge.to : edge.from) = "k";
  }
  const auto lane = [&](std::uint64_t e, const char* id) {
    j.network.edges[e].lanes[0].lane = core::LaneId(id);
  };
  lane(street, "lane/w/0");
  lane(side, "lane/s/0");
  lane(into_k, "lane/k/0");
  j.link(street, onward);
  j.link(side, onward);
  j.link(into_k, out_of_k);
  j.network.light_lanes[core::ObjectId("object/street")] = {core::LaneId("lane/w/0"),
                                                            core::LaneId("lane/k/0")};
  j.network.light_lanes[core::ObjectId("object/side")] = {core::LaneId("lane/s/0")};
  build_signal_programs(j.network);
  ASSERT_EQ(j.network.programs.size(), 2u);
  const SignalProgram& program = j.network.programs.at("j");
  EXPECT_EQ(program.id, "j");
  EXPECT_EQ(j.network.programs.at("k"), program);
  ASSERT_EQ(program.links.size(), 3u);
  EXPECT_EQ(program.links[2].from_edge, into_k);
  EXPECT_EQ(states(program), (std::vector<std::string>{"GrG", "yry", "rrr", "rGr", "ryr", "rrr"}));
  EXPECT_EQ(durations(program), (std::vector<std::uint32_t>{35, 3, 2, 35, 3, 2}));
}

TEST(SumoSignalPrograms, ASignalisedCrossroads) {
  for (const auto handedness : {core::Handedness::RightHand, core::Handedness::LeftHand}) {
    core::MapDescription d = fx::four_arm_crossroads(handedness);
    fx::add_crossroads_furniture(d);
    const core::Map network_map = generated(std::move(d));
    const SumoNetwork network = built_network(network_map);
    ASSERT_EQ(network.programs.size(), 1u);
    const SignalProgram& program = network.programs.at("j_cross");
    ASSERT_EQ(program.links.size(), 12u);
    EXPECT_EQ(durations(program), (std::vector<std::uint32_t>{35, 3, 2, 35, 3, 2}));
    // Each link is green in one of the two green phases: yielding where it turns across the
    // opposing stream or shares its lane with another green link of its approach, else with
    // priority (a turn away from the oncoming stream goes before the oncoming turn across it
    // into the same lane).
    for (std::size_t i = 0; i < program.links.size(); ++i) {
      const ConnectionKey& key = program.links[i];
      const double turn = wrap(start_heading(network.edges[key.to_edge].lanes[key.to_lane].shape) -
                               end_heading(network.edges[key.from_edge].lanes[key.from_lane].shape));
      const bool crosses = handedness == core::Handedness::RightHand ? turn > 0.5 : turn < -0.5;
      const char first = program.phases[0].state[i], second = program.phases[3].state[i];
      ASSERT_TRUE((first == 'r') != (second == 'r')) << i;
      const std::string& green = program.phases[first == 'r' ? 3 : 0].state;
      bool merging = false;
      for (std::size_t j = 0; j < program.links.size(); ++j) {
        merging = merging || (j != i && green[j] != 'r' &&
                              program.links[j].from_edge == key.from_edge &&
                              program.links[j].to_edge == key.to_edge &&
                              program.links[j].to_lane == key.to_lane);
      }
      EXPECT_EQ(green[i], crosses || merging ? 'g' : 'G') << i;
    }
  }
}

}  // namespace
}  // namespace korvane::sumo
