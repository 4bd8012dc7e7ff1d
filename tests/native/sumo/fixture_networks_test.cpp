// The SUMO network of every shared fixture: its promises hold, and it builds the same twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "fixtures/grid_town.hpp"
#include "fixtures/junctions.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
namespace fx = core::fixtures;
using H = core::Handedness;

// Takes six shared map descriptions and one long zigzag road through map generation and the SUMO
// build, and checks what comes out. fixtures() pairs each description with the counts its network
// must show. The first test generates each map once, then builds from it twice without an
// acceleration and twice with 2.0, comparing the builds of each pair; the counts are checked
// without an acceleration only. The second test uses the acceleration to get one road cut into
// many pieces and follows their chain of nodes.
struct Fixture {
  const char* name;
  std::function<core::MapDescription()> describe;
  std::size_t connections;  // vehicle connections
  std::size_t stop_offsets;
  std::size_t crossings;  // each lane crossed ends where its crosswalk begins
};

std::vector<Fixture> fixtures() {
  return {
      {"two-way road", [] { return fx::one_road(); }, 0, 0, 0},
      {"T-junction",
       [] {
         // The furniture is added to the description in place, so it needs a named local to change
         // and return.
         auto d = fx::t_junction();
         fx::add_t_junction_furniture(d);
         return d;
       },
       6, 0, 0},
      {"crossroads",
       [] {
         auto d = fx::four_arm_crossroads(H::RightHand);
         fx::add_crossroads_furniture(d);
         return d;
       },
       12, 0, 4},
      {"left-hand crossroads",
       [] {
         auto d = fx::four_arm_crossroads(H::LeftHand);
         fx::add_crossroads_furniture(d);
         return d;
       },
       12, 0, 4},
      {"grid town", [] { return fx::grid_town(3); }, 9 * 12, 9 * 4, 0},
      {"left-hand grid town", [] { return fx::grid_town(3, H::LeftHand); }, 9 * 12, 9 * 4, 0},
  };
}

TEST(SumoFixtureNetworks, PromisesHoldAndTheBuildRepeats) {
  for (const Fixture& fixture : fixtures()) {
    const core::Map map = generated(fixture.describe());
    const SumoNetwork first = built_network(map);
    EXPECT_EQ(check_invariants(first), std::vector<std::string>{}) << fixture.name;
    // Without an acceleration every edge is one piece under its own id.
    for (const SumoEdge& edge : first.edges) {
      // A fatal check, because the next line reads pieces[0]; a failure here ends the test for the
      // remaining fixtures too.
      ASSERT_EQ(edge.pieces.size(), 1u) << edge.id;
      EXPECT_EQ(edge.pieces[0].id, edge.id);
    }
    for (const auto& [id, node] : first.nodes) EXPECT_EQ(id.find("_p"), std::string::npos) << id;
    EXPECT_EQ(first.connections.size(), fixture.connections) << fixture.name;
    // Every stop line sits 1 m before its lane's end at a junction. Where a 4 m crosswalk lies
    // across the arm's end, the lane ends where the crosswalk begins, and the stop line, on the
    // crosswalk, is noted instead.
    EXPECT_EQ(first.stop_offsets.size(), fixture.stop_offsets) << fixture.name;
    for (const auto& [slot, offset] : first.stop_offsets) {
      EXPECT_NEAR(offset.offset, 1, 1e-9) << fixture.name;
    }
    // Lanes are counted rather than notes, since one stop line can list several lanes.
    std::size_t on_crossing = 0;
    for (const auto& [reason, notes] : first.stop_line_notes) {
      EXPECT_EQ(reason, StopLineReason::OnCrossing) << fixture.name;
      for (const auto& [stop_line, lanes] : notes) on_crossing += lanes.size();
    }
    EXPECT_EQ(on_crossing, fixture.crossings) << fixture.name;
    EXPECT_EQ(first.crossings.size(), fixture.crossings) << fixture.name;
    // Ends and starts are checked as one sum: 4 crossings give 4 * 2 * 2 = 16, however they
    // divide.
    EXPECT_EQ(first.cut_lane_ends.size() + first.cut_lane_starts.size(),
              fixture.crossings * 2 * 2)
        << fixture.name;
    for (const auto& [key, sources] : first.connections) {
      // A connection has a via shape exactly when it has via lanes, never one without the other.
      EXPECT_EQ(sources.via_shape.has_value(), !sources.via_lanes.empty()) << fixture.name;
    }
    // Built from the same map object, so a difference comes from the build and not from generating
    // the map.
    const SumoNetwork again = built_network(map);
    expect_same_network(first, again);

    const SumoNetwork slowed = built_network(map, 2.0);
    EXPECT_EQ(check_invariants(slowed), std::vector<std::string>{}) << fixture.name;
    expect_same_network(slowed, built_network(map, 2.0));
  }
}

TEST(SumoFixtureNetworks, AWindingRoadOfTenKilometres) {
  core::MapDescription d = core::new_map_description(core::MapMetadata{});
  std::vector<core::Point3> points;
  for (int i = 0; i <= 100; ++i) {
    const double x = 100.0 * i;
    // i = 1 gives (100, 60) and i = 2 gives (200, 0), so each leg is hypot(100, 60), about 116.6 m
    // long.
    points.push_back({x, i % 2 == 0 ? 0.0 : 60.0, 0});
  }
  core::RoadSpec spec =
      core::road_cross_sections(fx::plan_polyline(points), fx::two_way());
  spec.name = "winding";
  fx::add_road(d, std::move(spec));
  const core::Map map = generated(std::move(d));
  const SumoNetwork network = built_network(map, 2.0);
  EXPECT_EQ(check_invariants(network), std::vector<std::string>{});
  ASSERT_EQ(network.edges.size(), 2u);
  EXPECT_GT(network.edges[0].pieces.size(), 50u);
  for (const SumoEdge& edge : network.edges) {
    // Starts at 1 because each piece is compared with the one before it.
    for (std::size_t k = 1; k < edge.pieces.size(); ++k) {
      EXPECT_EQ(edge.pieces[k].id, edge.id + ".p" + std::to_string(k));
      EXPECT_EQ(edge.pieces[k].from, edge.pieces[k - 1].to);
      EXPECT_TRUE(network.nodes.contains(edge.pieces[k].from));
    }
  }
}

}  // namespace
}  // namespace korvane::sumo
