// Crossings where the map draws the crosswalks: the crossed edges end where the crosswalk
// begins, the connections run on over the stretch they lost, stop lines are measured with it,
// and at a signal a turn across oncoming traffic waits just past the crossing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using core::End;
using core::Handedness;
using core::LaneRef;
namespace fx = core::fixtures;

// The fixture crossroads with each arm's inner end `near` metres from the centre and the east
// arm `east_length` long.
core::MapDescription crossroads(double near, double east_length = fx::kArmLength,
                                Handedness handedness = Handedness::RightHand) {
  core::MapDescription d = core::new_map_description(fx::metadata(handedness));
  const double far = near + fx::kArmLength;
  fx::add_arm(d, "west", {-far, 0, 0}, {-near, 0, 0});
  fx::add_arm(d, "east", {near, 0, 0}, {near + east_length, 0, 0});
  fx::add_arm(d, "south", {0, -far, 0}, {0, -near, 0});
  fx::add_arm(d, "north", {0, near, 0}, {0, far, 0});
  fx::connect_all(d, fx::crossroads_approaches(), d.add_junction("cross"));
  return d;
}

// Stop lines 1 m back, lights, 4 m crosswalks at the arms' junction ends, and their rules.
core::Map signalised(core::MapDescription d) {
  fx::add_crossroads_furniture(d);
  return generated(std::move(d));
}

const SumoEdge& edge_named(const SumoNetwork& network, const std::string& id) {
  return network.edges[edge_index(network, id)];
}

// Along the arm's axis: x for the east-west arms, y for the north-south ones.
double along(const std::string& edge, const core::Point3& p) {
  return edge.starts_with("west") || edge.starts_with("east") ? p.x : p.y;
}

TEST(SumoCrossedEdgeEnds, EachCrossedEdgeEndsWhereItsCrosswalkBegins) {
  const SumoNetwork network = built_network(signalised(crossroads(fx::kArmInnerEnd)));
  ASSERT_EQ(network.crossings.size(), 4u);
  // The arms' ends at the junction are 10 m from the centre and the crosswalks 4 m wide.
  const struct {
    const char* edge;
    bool at_end;  // the edge's end meets the junction, else its start
    double expected;
  } cases[] = {{"west.fwd", true, -14},  {"west.bwd", false, -14}, {"east.fwd", false, 14},
               {"east.bwd", true, 14},   {"south.fwd", true, -14}, {"south.bwd", false, -14},
               {"north.fwd", false, 14}, {"north.bwd", true, 14}};
  for (const auto& c : cases) {
    const SumoEdge& edge = edge_named(network, c.edge);
    const auto at_node = [&](const core::Polyline3& shape) {
      return along(c.edge, c.at_end ? shape.points.back() : shape.points.front());
    };
    EXPECT_NEAR(at_node(edge.shape), c.expected, 1e-9) << c.edge;
    for (std::uint64_t l = 0; l < edge.lanes.size(); ++l) {
      EXPECT_NEAR(at_node(edge.lanes[l].shape), c.expected, 1e-9) << c.edge << " lane " << l;
      const auto& stretches = c.at_end ? network.cut_lane_ends : network.cut_lane_starts;
      EXPECT_NEAR(length_3d(stretches.at(LaneSlot{edge_index(network, c.edge), l})), 4, 1e-9)
          << c.edge << " lane " << l;
    }
  }
  // West to north (lane 1 is the driving lane, lane 0 the sidewalk): the movement runs from
  // the map's lane end over the stretch each edge lost.
  const ConnectionKey left{edge_index(network, "west.fwd"), 1, edge_index(network, "north.fwd"),
                           1};
  const core::Polyline3& via = *network.connections.at(left).via_shape;
  EXPECT_NEAR(core::distance(via.points[0], {-14, -1.75, 0}), 0, 1e-9);
  EXPECT_NEAR(core::distance(via.points[1], {-10, -1.75, 0}), 0, 1e-9);
  EXPECT_NEAR(core::distance(via.points[via.points.size() - 2], {1.75, 10, 0}), 0, 1e-9);
  EXPECT_NEAR(core::distance(via.points.back(), {1.75, 14, 0}), 0, 1e-9);
  EXPECT_EQ(check_invariants(network), std::vector<std::string>{});
}

TEST(SumoCrossedEdgeEnds, AnEdgeTooShortKeepsItsEnd) {
  // The east arm is 5 m long: cut by its 4 m crosswalk it would keep 1 m, under the 2 m an
  // edge keeps, so its crossing stays at the road's end; the others move.
  const SumoNetwork network = built_network(signalised(crossroads(fx::kArmInnerEnd, 5)));
  EXPECT_NEAR(edge_named(network, "east.fwd").shape.points.front().x, 10, 1e-9);
  EXPECT_NEAR(edge_named(network, "east.bwd").shape.points.back().x, 10, 1e-9);
  EXPECT_NEAR(edge_named(network, "west.fwd").shape.points.back().x, -14, 1e-9);
  std::set<std::string> cut;
  for (const auto* stretches : {&network.cut_lane_ends, &network.cut_lane_starts}) {
    for (const auto& [slot, stretch] : *stretches) cut.insert(network.edges[slot.edge].id);
  }
  EXPECT_EQ(cut, (std::set<std::string>{"north.bwd", "north.fwd", "south.bwd", "south.fwd",
                                        "west.bwd", "west.fwd"}));
}

TEST(SumoCrossedEdgeEnds, StopLinesAreMeasuredFromTheMapsLaneEnd) {
  // A 4 m crosswalk at each arm's end; each arriving lane's stop line so far back.
  core::MapDescription d = crossroads(fx::kArmInnerEnd);
  const struct {
    const char* name;
    fx::Approach approach;
    double setback;
  } lines[] = {{"west", {fx::kWest, End::End}, 6},
               {"south", {fx::kSouth, End::End}, 1},
               {"east", {fx::kEast, End::Start}, 4},
               {"north", {fx::kNorth, End::Start}, 12}};
  std::vector<core::ObjectId> ids;
  for (const auto& line : lines) {
    const LaneRef lane = line.approach.arriving_lane();
    auto id = d.add_object(line.name, core::ObjectAtLaneEnd{{lane}, core::StopLineObject{}, lane, 0,
                                                           line.setback, line.approach.end});
    ASSERT_TRUE(id.ok());
    ids.push_back(*id);
    ASSERT_TRUE(d.add_crosswalk(line.approach.road, line.approach.end == End::End ? 1 : 0, 4).ok());
  }
  const core::Map map = generated(std::move(d));
  const SumoNetwork network = built_network(map);
  std::map<core::ObjectId, double> offsets;
  for (const auto& [slot, offset] : network.stop_offsets) offsets[offset.stop_line] = offset.offset;
  // 6 m back is 2 m before the crosswalk, 12 m back 8 m; 4 m back is at its far side, where the
  // lane now ends; 1 m back lies on the crosswalk.
  EXPECT_EQ(offsets.size(), 2u);
  EXPECT_NEAR(offsets.at(ids[0]), 2, 1e-9);
  EXPECT_NEAR(offsets.at(ids[3]), 8, 1e-9);
  EXPECT_EQ(network.stop_lines_written, (std::set<core::ObjectId>{ids[0], ids[2], ids[3]}));
  StopLineNotes expected;
  expected[StopLineReason::OnCrossing][ids[1]] = {core::lane_id(fx::kSouth, fx::kForwardLane)};
  EXPECT_EQ(network.stop_line_notes, expected);
}

TEST(SumoTurnWaits, ATurnAcrossOncomingTrafficWaitsJustPastTheCrossing) {
  using Pairs = std::set<std::pair<std::string, std::string>>;
  const auto waits = [](const SumoNetwork& network) {
    std::map<std::pair<std::string, std::string>, double> out;
    for (const auto& [key, wait] : network.wait_positions) {
      out[{network.edges[key.from_edge].id, network.edges[key.to_edge].id}] = wait;
    }
    return out;
  };
  const auto pairs = [](const auto& waits) {
    Pairs out;
    for (const auto& [pair, wait] : waits) out.insert(pair);
    return out;
  };
  // Left turns under right-hand traffic, right turns under left-hand; 1 m past the 4 m crossing.
  const auto right_hand = waits(built_network(signalised(crossroads(fx::kArmInnerEnd))));
  EXPECT_EQ(pairs(right_hand), (Pairs{{"east.bwd", "south.bwd"}, {"north.bwd", "east.fwd"},
                                      {"south.fwd", "west.bwd"}, {"west.fwd", "north.fwd"}}));
  for (const auto& [pair, wait] : right_hand) EXPECT_NEAR(wait, 5, 1e-9) << pair.first;
  const auto left_hand = waits(built_network(
      signalised(crossroads(fx::kArmInnerEnd, fx::kArmLength, Handedness::LeftHand))));
  EXPECT_EQ(pairs(left_hand), (Pairs{{"east.bwd", "north.fwd"}, {"north.bwd", "west.bwd"},
                                     {"south.fwd", "east.fwd"}, {"west.fwd", "south.bwd"}}));

  // Where the roads end 4 m from the centre, the crossing lane of the road on the left comes
  // within reach of the turn's first metres, so netconvert's own waiting place stands.
  EXPECT_TRUE(waits(built_network(signalised(crossroads(4)))).empty());
  // Without lights no turn waits by a program.
  core::MapDescription plain = crossroads(fx::kArmInnerEnd);
  for (const fx::Approach& approach : fx::crossroads_approaches()) {
    ASSERT_TRUE(plain.add_crosswalk(approach.road, approach.end == End::End ? 1 : 0, 4).ok());
  }
  const SumoNetwork unsignalised = built_network(generated(std::move(plain)));
  EXPECT_FALSE(unsignalised.cut_lane_ends.empty());
  EXPECT_TRUE(unsignalised.wait_positions.empty());
}

}  // namespace
}  // namespace korvane::sumo
