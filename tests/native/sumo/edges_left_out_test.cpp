// An edge the geometry kernel cannot cut into the pieces it must be written as is left out at
// the edge stage, as one whose lanes it cannot sample is, and the rest of the network built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "sumo/edges.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/sumo_maps.hpp"
#include "sumo/warnings/sumo_warnings.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
namespace fx = core::fixtures;

// Lane 0 of the side road's edge goes once round a circle back to where it started, so the
// edge winds and is cut in two at its far side; lane 1 is a metre long, so its part of the
// first piece has no length.
TEST(SumoEdgesLeftOut, AnEdgeWhosePiecesTheKernelCannotMakeIsLeftOutAndTheRestBuilt) {
  core::MapDescription description = fx::one_road();
  fx::add_road(description, fx::straight_road({fx::forward(), fx::forward()}, "side", 40, 0, 40));
  core::Map map = generated(std::move(description));
  const core::Road& side = *map.roads.get(core::RoadId("road/side"));
  const std::vector<const core::Lane*> group =
      lane_group(map, side, 0, core::Direction::Forward);
  ASSERT_EQ(group.size(), 2u);
  core::Polyline3 ring;
  for (int i = 0; i <= 64; ++i) {
    const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / 64;
    ring.points.push_back({50 + 20 * std::cos(angle), 60 + 20 * std::sin(angle), 0});
  }
  ring.points.back() = ring.points.front();
  map.lanes.get_mut(group[0]->id)->centerline = core::Curve{ring};
  map.lanes.get_mut(group[1]->id)->centerline =
      core::Curve{core::Polyline3{{{50, 40, 0}, {51, 40, 0}}}};

  const SumoNetwork network = built_network(map);
  EXPECT_EQ(edge_ids(network), (std::vector<std::string>{"main.fwd", "main.bwd"}));
  EXPECT_EQ(node_ids(network), (std::vector<std::string>{"n_main_end", "n_main_start"}));
  ASSERT_EQ(network.edge_notes.size(), 1u);
  const EdgeNote& note = network.edge_notes[0];
  EXPECT_EQ(note.kind, EdgeNote::Kind::LeftOut);
  EXPECT_EQ(note.road, core::RoadId("road/side"));
  EXPECT_EQ(note.lanes, (std::vector<core::LaneId>{group[0]->id, group[1]->id}));
  EXPECT_FALSE(network.lane_slots.contains(group[0]->id));
  EXPECT_FALSE(network.lane_slots.contains(group[1]->id));
  EXPECT_EQ(check_invariants(network), std::vector<std::string>{});
  const std::vector<std::string> warnings = collect_sumo_warnings(map);
  const std::string said =
      "the SUMO edge of lane/side/0, lane/side/1 on road/side from station 0 to 40 cannot be "
      "made, so it is left out and the rest of the network written: a polyline needs at least "
      "2 distinct points, got 1";
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), said), warnings.end());
}

}  // namespace
}  // namespace korvane::sumo
