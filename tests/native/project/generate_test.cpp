// generate(): a project in, its built, environment-staged and validated map out, with the
// failing stage's own error when a stage refuses.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/builder/build_map.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "core/validation/validate_map.hpp"
#include "project/generate.hpp"
#include "project/land_edits.hpp"
#include "project/site_edits.hpp"

namespace korvane::core {
namespace {

TEST(Generate, BuildsTheFourArmCrossroadsWithoutTheModule) {
  MapDescription description = fixtures::four_arm_crossroads();
  fixtures::add_crossroads_furniture(description);
  const Project project = generated_project(description);
  auto generated = generate(project, ValidationOptions{});
  ASSERT_TRUE(generated.ok()) << generated.error().message();
  EXPECT_EQ(fixtures::messages(generated->issues), std::vector<std::string>{});
  EXPECT_EQ(generated->notes, std::vector<std::string>{});
  // Four arms, twelve movements and four corners; the description itself is untouched.
  EXPECT_EQ(generated->map.roads.size(), 4u + 16u);
  EXPECT_EQ(generated->map, build_map(description).value());
  EXPECT_EQ(project, generated_project(description));
}

TEST(Generate, AReadMapIsHeldToWhatItsFileHolds) {
  // Two roads linked end to start with a 1 m gap between them, as a reader might give them:
  // the gap is the file's, which the reader says in its warnings, so it is no issue of a read
  // map; the same map checked as a generated one has it.
  const Map read = fixtures::linked_roads(1.0);
  auto generated = generate(read_project(read), ValidationOptions{});
  ASSERT_TRUE(generated.ok());
  EXPECT_EQ(generated->map, read);
  EXPECT_TRUE(generated->issues.empty());
  EXPECT_FALSE(validate_map(read, ValidationOptions{}).empty());
}

TEST(Generate, AFailingStageKeepsItsOwnErrorKind) {
  MapDescription description = fixtures::empty_description();
  const RoadId main = fixtures::add_road(description, fixtures::straight_road(fixtures::two_way(),
                                                                              "main", 120));
  // Put in past add_structure, which refuses a stretch this short as it is given.
  description.structures.push_back(fixtures::bridge_over({{main, 10, 10.5}}));
  auto refused = generate(generated_project(description), ValidationOptions{});
  ASSERT_FALSE(refused.ok());
  const auto& build = std::get<BuildError>(refused.error().cause);
  EXPECT_TRUE(std::holds_alternative<RoadPlacementError>(build.cause));
  EXPECT_EQ(refused.error().message(),
            "structure/main/bridge/0: spans[0] road/main 10.0–10.5 is not a stretch of a road "
            "120.0 m long");
}

TEST(Generate, TheEnvironmentStageGetsTheProjectsSettings) {
  Project project = generated_project(fixtures::empty_description());
  EXPECT_FALSE(environment::stage_needed(environment_spec(project)));
  project.ground = environment::GroundSettings{};
  project.ground->seed = 7;
  project.building_rules = "Lot --> Mass";
  project.building_seed = 9;
  const environment::EnvironmentSpec spec = environment_spec(project);
  EXPECT_EQ(spec.ground, project.ground);
  EXPECT_EQ(spec.ground_seed, 7u);
  EXPECT_EQ(spec.building_rules, project.building_rules);
  EXPECT_EQ(spec.building_seed, 9u);
  EXPECT_FALSE(project.environment.ground.has_value());
  // The settings reach the stage: with them it states the land, and there is nothing here
  // to build it round.
  auto generated = generate(project, ValidationOptions{});
  ASSERT_FALSE(generated.ok());
  EXPECT_EQ(generated.error().message(), "land: there is nothing on the map to build land round");
}

// The caller's check is asked between stages and every so many elements; once it says
// stop, the work ends with Stopped and nothing else.
TEST(Generate, StopsWhenItsCallerSaysSo) {
  MapDescription description = fixtures::four_arm_crossroads();
  fixtures::add_crossroads_furniture(description);
  const Project project = generated_project(description);
  for (const int at : {1, 2, 5, 9}) {
    int asked = 0;
    support::Cancellation cancellation([&] { return ++asked >= at; }, 1);
    auto stopped = generate(project, ValidationOptions{}, &cancellation);
    ASSERT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.error().stopped());
    EXPECT_EQ(asked, at);
  }
  support::Cancellation never([] { return false; }, 1);
  auto generated = generate(project, ValidationOptions{}, &never);
  ASSERT_TRUE(generated.ok());
  EXPECT_EQ(generated->map, build_map(description).value());
}

TEST(Generate, AStopInTheLandOrItsChecksEndsTheWorkThere) {
  // A crossroads with a river beside it and the land at a 2 m cell: the land's nodes, its
  // triangulation, the grid under the supports and the checks of its surface are long loops,
  // each asking the cancellation. Stopped at any of its asks, the work ends with the stop.
  Project project = generated_project(fixtures::four_arm_crossroads());
  environment::RiverSpec river{.name = "brook", .width = 10, .depth = 2};
  for (double x = -200; x <= 200; x += 20) river.centre.push_back({x, 80 + x / 10, 0});
  ASSERT_TRUE(add_river(project, river));
  environment::GroundSettings settings;
  settings.cell = 2;
  ASSERT_TRUE(generate_land(project, true, settings));

  int asks = 0;
  support::Cancellation counting([&] { return ++asks < 0; }, 1);
  auto generated = generate(project, ValidationOptions{}, &counting);
  ASSERT_TRUE(generated.ok()) << generated.error().message();
  ASSERT_TRUE(generated->issues.empty());
  ASSERT_GT(asks, 100000);  // the land asks node by node
  for (int at = 1; at <= asks; at = at * 3 + 1) {
    int asked = 0;
    support::Cancellation cancellation([&] { return ++asked >= at; }, 1);
    auto stopped = generate(project, ValidationOptions{}, &cancellation);
    ASSERT_FALSE(stopped.ok()) << at;
    EXPECT_TRUE(stopped.error().stopped()) << at << ": " << stopped.error().message();
    EXPECT_EQ(asked, at);
  }
}

}  // namespace
}  // namespace korvane::core
