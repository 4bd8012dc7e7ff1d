/*
 * Checks what makes the environment stage run: an empty spec and one with nothing but seeds do
 * not, while each of the reasons listed does on its own. Nothing here notices a field missing from
 * that list, so a new field that calls for the stage needs its own entry.
 */
#include "environment/records/environment_desc.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace korvane::environment {
namespace {

TEST(EnvironmentSpec, StageRunsOnlyWhenSomethingCallsForIt) {
  EXPECT_FALSE(stage_needed(EnvironmentSpec{}));
  EnvironmentSpec seeds_only;
  seeds_only.building_seed = 7;
  seeds_only.ground_seed = 3;
  EXPECT_FALSE(stage_needed(seeds_only));

  // Most entries are pushed with default contents, since it is their presence that counts.
  const std::vector<std::function<void(EnvironmentSpec&)>> reasons = {
      [](EnvironmentSpec& s) { s.ground = GroundSettings{}; },
      [](EnvironmentSpec& s) { s.building_rules = ""; },
      [](EnvironmentSpec& s) { s.pits.push_back({}); },
      [](EnvironmentSpec& s) { s.heaps.push_back({}); },
      [](EnvironmentSpec& s) { s.pads.push_back({}); },
      [](EnvironmentSpec& s) { s.site_roads.push_back({core::RoadId::named("a"), "yard"}); },
      [](EnvironmentSpec& s) { s.hills.push_back({}); },
      [](EnvironmentSpec& s) { s.rivers.push_back({}); },
      [](EnvironmentSpec& s) { s.corridors.push_back({}); },
      [](EnvironmentSpec& s) { s.corridor_roads.push_back({core::RoadId::named("a"), "m1"}); },
      [](EnvironmentSpec& s) { s.plan_crossroads.push_back(core::RoadId::named("a")); },
      [](EnvironmentSpec& s) { s.auto_structure_roads.push_back(core::RoadId::named("a")); },
      [](EnvironmentSpec& s) { s.plan_ground_points.push_back({1, 2, 3}); },
  };
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    // A fresh spec each time, so that a true answer can come from this one reason alone. The index
    // printed on failure is its place in the list, from 0 for ground.
    EnvironmentSpec spec;
    reasons[i](spec);
    EXPECT_TRUE(stage_needed(spec)) << i;
  }
}

}  // namespace
}  // namespace korvane::environment
