// The lane-change bans lifted so that every way SUMO's router may take can be driven, on
// hand-made networks of lanes and connections.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "sumo/stranding_bans.hpp"

namespace korvane::sumo {
namespace {

constexpr LanePermission kFootway{LanePermission::Kind::Allow, "pedestrian"};

SumoEdge edge_of(std::size_t lanes) {
  SumoEdge edge;
  edge.lanes.resize(lanes);
  return edge;
}

// Edges 0 (P) and 1 (Q) enter edge 2 (E) on its lanes 0 and 1, which a line crossed neither
// way parts and which lead on to edges 3 (X) and 4 (Y); E's lane 3, beyond footway lane 2,
// leads to edge 5 (Z). Edge 6 (R) enters E on lane 1 too and goes on to edge 7 (S), whose
// lanes are parted likewise, lane 0 leading to X and lane 1 to Y.
SumoNetwork fork(const core::Map& map) {
  SumoNetwork network(map);
  network.edges = {edge_of(1), edge_of(1), edge_of(4), edge_of(1),
                   edge_of(1), edge_of(1), edge_of(1), edge_of(2)};
  for (const std::size_t e : {2, 7}) {
    auto& lanes = network.edges[e].lanes;
    lanes[0].block_change_left = lanes[0].block_change_right = true;
    lanes[1].block_change_left = lanes[1].block_change_right = true;
  }
  network.edges[2].lanes[2].permission = kFootway;
  for (const ConnectionKey key : {ConnectionKey{0, 0, 2, 0}, ConnectionKey{1, 0, 2, 1},
                                  ConnectionKey{2, 0, 3, 0}, ConnectionKey{2, 1, 4, 0},
                                  ConnectionKey{2, 3, 5, 0}, ConnectionKey{6, 0, 7, 1},
                                  ConnectionKey{7, 0, 3, 0}, ConnectionKey{7, 1, 4, 0}}) {
    network.connections[key];
  }
  return network;
}

struct Blocks {
  bool left0, right0, left1, right1;
  friend bool operator==(const Blocks&, const Blocks&) = default;
};

Blocks blocks(const SumoEdge& edge) {
  const auto& l = edge.lanes;
  return {l[0].block_change_left, l[0].block_change_right, l[1].block_change_left,
          l[1].block_change_right};
}

TEST(SumoStrandingBans, TheLinesAWayNeedsAreLiftedFromTheSideTrafficComesFrom) {
  // Up the lanes (index + 1) is to the left under right-hand traffic, to the right under
  // left-hand traffic: P's traffic on E's lane 0 needs up to Y, Q's on lane 1 down to X.
  // Edge 7 is entered on lane 1 only and needs down to X alone.
  struct Case {
    core::Handedness handedness;
    Blocks e, s;
    std::map<LaneSlot, LiftedBan> lifted;
  };
  const LiftedBan left{true, false}, right{false, true};
  for (const Case& c : {
           Case{core::Handedness::RightHand,
                {false, true, true, false},
                {true, true, true, false},
                {{{2, 0}, left}, {{2, 1}, right}, {{7, 1}, right}}},
           Case{core::Handedness::LeftHand,
                {true, false, false, true},
                {true, true, false, true},
                {{{2, 0}, right}, {{2, 1}, left}, {{7, 1}, left}}},
       }) {
    core::Map map;
    map.metadata.handedness = c.handedness;
    SumoNetwork network = fork(map);
    lift_stranding_bans(network);
    EXPECT_EQ(blocks(network.edges[2]), c.e);
    EXPECT_EQ(blocks(network.edges[7]), c.s);
    EXPECT_EQ(network.lifted_bans, c.lifted);
    // Z lies beyond the footway: traffic entering E from P or Q cannot reach it, and nothing
    // lifted opens the way.
    EXPECT_EQ(network.stranded_ways, (std::set<std::pair<std::uint64_t, std::uint64_t>>{{2, 5}}));
  }
}

TEST(SumoStrandingBans, ANetworkEveryRouteOfWhichCanBeDrivenKeepsItsLines) {
  // Both sides of E are entered from P (its one lane joined to both): traffic picks its lane
  // on P, and the line stays.
  const core::Map map;
  SumoNetwork network = fork(map);
  network.connections[ConnectionKey{0, 0, 2, 1}];
  network.connections[ConnectionKey{1, 0, 2, 0}];
  network.connections[ConnectionKey{6, 0, 7, 0}];
  network.connections.erase(ConnectionKey{2, 3, 5, 0});
  lift_stranding_bans(network);
  EXPECT_EQ(blocks(network.edges[2]), (Blocks{true, true, true, true}));
  EXPECT_EQ(blocks(network.edges[7]), (Blocks{true, true, true, true}));
  EXPECT_TRUE(network.lifted_bans.empty());
  EXPECT_TRUE(network.stranded_ways.empty());
}

}  // namespace
}  // namespace korvane::sumo
