// The rule stage: described rules resolved onto built lanes, in the caller's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/builder/build_map.hpp"
#include "fixtures/junctions.hpp"

namespace korvane::core {
namespace {

// Rule specs name a lane by road and index; the built rules hold lane ids, formed as lane/main/
// and the index.
const RoadId kMain{"road/main"};
const LaneId kLane0{"lane/main/0"};
const LaneId kLane1{"lane/main/1"};

using fixtures::one_road;

TEST(ResolveRules, KeepsTheOrderAndRepetitionsAndCarriesObjectsOverUnchecked) {
  MapDescription description = one_road();
  const ObjectId stop("object/stopline/main_1/end");
  const ObjectId ghost("object/nothing");
  // No object called ghost is described, yet the build succeeds: rules keep object ids as given,
  // while each lane has to be found. Lane 1 is listed twice in the first rule and must come out
  // twice.
  description.rules = {
      SpeedLimitRuleSpec{{{kMain, 1}, {kMain, 1}}, 13.9},
      TrafficLightRuleSpec{std::nullopt, {ghost}, {{kMain, 1}}},
      TrafficLightRuleSpec{stop, {ghost}, {{kMain, 0}}},
      RightOfWayRuleSpec{stop, {{kMain, 1}}, {{kMain, 0}, {kMain, 1}}},
  };
  auto map = build_map(std::move(description));
  ASSERT_TRUE(map.ok()) << map.error().message();
  // A traffic light's optional stop line becomes a list, empty without one and with a single entry
  // otherwise, whereas right of way keeps it optional.
  const std::vector<Rule> expected = {
      SpeedLimitRule{SpeedLimit{13.9}, {kLane1, kLane1}},
      TrafficLightRule{{ghost}, {}, {kLane1}},
      TrafficLightRule{{ghost}, {stop}, {kLane0}},
      RightOfWayRule{{kLane1}, {kLane0, kLane1}, stop},
  };
  EXPECT_EQ(map->rules, expected);
}

struct UnknownLaneCase {
  std::string name;
  RuleSpec rule;
  std::string message;
};

class ResolveRulesUnknownLane : public ::testing::TestWithParam<UnknownLaneCase> {};

TEST_P(ResolveRulesUnknownLane, FailsTheBuildNamingTheLane) {
  MapDescription description = one_road();
  // The valid rule in front shows that one good rule does not save the build: the second one still
  // fails it.
  description.rules = {SpeedLimitRuleSpec{{{kMain, 0}}, 10}, GetParam().rule};
  auto map = build_map(std::move(description));
  ASSERT_FALSE(map.ok());
  EXPECT_EQ(map.error().message(), GetParam().message);
}

// Road main has lanes 0 and 1 only. RightOfWayFirst has unknown lanes in both lists, and the
// message naming lane 4 shows that the first list is resolved before the second. An unknown road
// is reported as a missing lane too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveRulesUnknownLane,
    ::testing::Values(
        UnknownLaneCase{"LightLane", TrafficLightRuleSpec{std::nullopt, {}, {{kMain, 7}}},
                        "no such lane: lane/main/7"},
        UnknownLaneCase{"UnknownRoad", SpeedLimitRuleSpec{{{RoadId("road/r0"), 0}}, 10},
                        "no such lane: lane/r0/0"},
        UnknownLaneCase{"Yielding", RightOfWayRuleSpec{std::nullopt, {{kMain, 0}}, {{kMain, 5}}},
                        "no such lane: lane/main/5"},
        UnknownLaneCase{"RightOfWayFirst",
                        RightOfWayRuleSpec{std::nullopt, {{kMain, 4}}, {{kMain, 5}}},
                        "no such lane: lane/main/4"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::core
