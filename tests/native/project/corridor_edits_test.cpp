// Corridors on a project: the town and traffic side a corridor takes from the map, and a
// plan put on the map all or nothing.
#include <gtest/gtest.h>

#include <utility>

#include "corridors/planner/corridor_planner.hpp"
#include "fixtures/descriptions.hpp"
#include "project/corridor_edits.hpp"

namespace korvane::core {
namespace {

// Every field but the name is fixed here, so two of these specs with the same name are equal.
// Tests that need a town set urban on the result.
environment::CorridorSpec corridor(std::string name) {
  environment::CorridorSpec spec;
  spec.name = std::move(name);
  spec.centre = {{0, -50, 0}, {1000, -50, 0}};
  spec.standard = environment::DesignStandard::for_speed(100).value();
  return spec;
}

// The planner gets the handedness held in the spec, not the one of any project. A test that needs
// the plan to follow the map's side has to set it in the spec first.
environment::CorridorPlanData plan_of(const environment::CorridorSpec& spec) {
  return environment::corridor_planner(spec, spec.handedness, {}).value();
}

// The one road named "street" is the base the counts below build on, and its name is the one the
// faulty plan runs into.
Project project_with_street(Handedness handedness) {
  MapMetadata metadata;
  metadata.handedness = handedness;
  Project project = generated_project(new_map_description(metadata));
  fixtures::add_road(*description_of(project), fixtures::straight_road(fixtures::two_way(), "street"));
  return project;
}

TEST(CorridorOnMap, TakesTheTrafficSideAndOnlyAnUrbanCorridorTakesTheTown) {
  for (const Handedness handedness : {Handedness::RightHand, Handedness::LeftHand}) {
    const Project project = project_with_street(handedness);
    // A copy taken first, compared at the end of each round, shows that asking for a corridor's
    // surroundings leaves the project as it was.
    const Project before = project;
    environment::CorridorSpec urban = corridor("m1");
    urban.urban = environment::UrbanForm::Sunken;
    const auto taken = corridor_on_map(project, urban);
    EXPECT_EQ(taken.handedness, handedness);
    ASSERT_EQ(taken.town.streets.size(), 1u);
    EXPECT_EQ(taken.town.streets[0].half_width, 3.5);

    // Same project and same name, but no urban form: the traffic side still comes through, while
    // the town stays at its default although the street is there.
    const auto plain = corridor_on_map(project, corridor("m1"));
    EXPECT_EQ(plain.handedness, handedness);
    EXPECT_EQ(plain.town, environment::TownFeatures{});
    EXPECT_EQ(project, before);
  }
}

TEST(AddPlan, PutsThePlanOnTheMapAndKeepsTheCorridor) {
  Project project = project_with_street(Handedness::RightHand);
  const environment::CorridorSpec a1 = corridor("A1");
  const auto roads = add_plan(project, a1, plan_of(a1));
  ASSERT_TRUE(roads.ok()) << roads.error().message();
  EXPECT_EQ(*roads, (std::vector<RoadId>{RoadId::named("a1_left_0"), RoadId::named("a1_right_0")}));
  // The street and the plan's two carriageway roads make 3; both of the latter are also entered in
  // corridor_roads.
  EXPECT_EQ(description_of(project)->roads.size(), 3u);
  EXPECT_EQ(project.environment.corridors, std::vector<environment::CorridorSpec>{a1});
  EXPECT_EQ(project.environment.corridor_roads.size(), 2u);

  // The applied corridor's roads are no town for a corridor added later.
  environment::CorridorSpec urban = corridor("B");
  urban.urban = environment::UrbanForm::Elevated;
  EXPECT_EQ(corridor_on_map(project, urban).town.streets.size(), 1u);
}

TEST(AddPlan, RefusesATakenNameOrAFaultyPlanAndChangesNothing) {
  Project project = project_with_street(Handedness::RightHand);
  const environment::CorridorSpec a1 = corridor("A1");
  ASSERT_TRUE(add_plan(project, a1, plan_of(a1)).ok());
  const Project before = project;

  // Differs from "A1" in case, spaces and punctuation, yet counts as the same name. The message
  // quotes it as it was given.
  const environment::CorridorSpec again = corridor(" a1! ");
  EXPECT_EQ(add_plan(project, again, plan_of(again)).error().message(),
            "a corridor named \" a1! \" is on the map already");

  // A road named as one on the map, after others of the plan went in.
  const environment::CorridorSpec b = corridor("b");
  environment::CorridorPlanData faulty = plan_of(b);
  // The second road is the one renamed, so the first has nothing against it and must still not
  // stay behind.
  faulty.roads[1].name = "street";
  EXPECT_EQ(add_plan(project, b, faulty).error().message(),
            "street: duplicate identifier: road/street");
  // One comparison covers both refusals: roads, corridors and corridor_roads are all as after the
  // first plan.
  EXPECT_EQ(project, before);
}

}  // namespace
}  // namespace korvane::core
