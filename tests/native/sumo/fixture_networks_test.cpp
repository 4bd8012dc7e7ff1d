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

struct Fixture {
  const char* name;
  std::function<core::MapDescription()> describe;
  std::size_t connections;  // vehicle connections
  std::size_t stop_offsets;
  std::size_t crossings;
};

std::vector<Fixture> fixtures() {
  return {
      {"two-way road", [] { return fx::one_road(); }, 0, 0, 0},
      {"T-junction",
       [] {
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
       12, 4, 4},
      {"left-hand crossroads",
       [] {
         auto d = fx::four_arm_crossroads(H::LeftHand);
         fx::add_crossroads_furniture(d);
         return d;
       },
       12, 4, 4},
      {"grid town", [] { return fx::grid_town(3); }, 9 * 12, 9 * 4, 0},
      {"left-hand grid town", [] { return fx::grid_town(3, H::LeftHand); }, 9 * 12, 9 * 4, 0},
  };
}

std::vector<std::string> without_pieces(std::vector<std::string> problems) {
  std::erase_if(problems, [](const std::string& p) { return p.ends_with(" has no piece"); });
  return problems;
}

TEST(SumoFixtureNetworks, PromisesHoldAndTheBuildRepeats) {
  for (const Fixture& fixture : fixtures()) {
    const core::Map map = generated(fixture.describe());
    const SumoNetwork first = built_network(map);
    EXPECT_EQ(without_pieces(check_invariants(first)), std::vector<std::string>{})
        << fixture.name;
    EXPECT_EQ(first.connections.size(), fixture.connections) << fixture.name;
    // Every stop line sits 1 m before its lane's end at a junction; every crosswalk at an
    // arm's junction end.
    EXPECT_EQ(first.stop_offsets.size(), fixture.stop_offsets) << fixture.name;
    for (const auto& [slot, offset] : first.stop_offsets) {
      EXPECT_NEAR(offset.offset, 1, 1e-9) << fixture.name;
    }
    EXPECT_TRUE(first.stop_line_notes.empty()) << fixture.name;
    EXPECT_EQ(first.crossings.size(), fixture.crossings) << fixture.name;
    for (const auto& [key, sources] : first.connections) {
      EXPECT_EQ(sources.via_shape.has_value(), !sources.via_lanes.empty()) << fixture.name;
    }
    const SumoNetwork again = built_network(map);
    expect_same_network(first, again);
  }
}

}  // namespace
}  // namespace korvane::sumo
