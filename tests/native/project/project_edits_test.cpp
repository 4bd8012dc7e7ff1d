// A project's roads: the Python surface's naming of unnamed roads, and the environment
// lists a road is entered in.
#include <gtest/gtest.h>

#include <utility>

#include "project/project_edits.hpp"
#include "fixtures/descriptions.hpp"

namespace korvane::core {
namespace {

// The request ties the road to nothing; a test that needs a site, a corridor or automatic
// structures sets it on the result.
RoadRequest request(std::vector<LaneSpec> lanes, std::optional<std::string> name = {}) {
  return RoadRequest{fixtures::straight_road(std::move(lanes), std::move(name)), {}, {}, false};
}

// The counter runs 0, 1, 2, 3 through these calls. The road named "2" does not move it, so it
// later meets that name.
TEST(ProjectAddRoad, NumbersUnnamedRoadsAndUsesANumberUpOnlyWhenTheRoadHadLanes) {
  Project project = generated_project(fixtures::empty_description());
  EXPECT_EQ(add_road(project, request(fixtures::two_way())).value().text(), "road/0");
  EXPECT_EQ(add_road(project, request(fixtures::two_way(), "2")).value().text(), "road/2");
  // Tried as road/1 and refused for having no lanes, which leaves the number free for the next
  // call.
  EXPECT_EQ(add_road(project, request({})).error().message(), "road road/1 has no lanes");
  EXPECT_EQ(add_road(project, request(fixtures::two_way())).value().text(), "road/1");
  // The counter has reached 2, which is taken. This road had lanes, so the number is used up
  // despite the refusal and the next call gets 3.
  EXPECT_EQ(add_road(project, request(fixtures::two_way())).error().message(),
            "duplicate identifier: road/2");
  EXPECT_EQ(add_road(project, request(fixtures::two_way())).value().text(), "road/3");
  const MapDescription& description = *description_of(project);
  EXPECT_EQ(description.roads.size(), 4u);
  // The given number shows in the id alone; the stored spec stays unnamed.
  EXPECT_FALSE(description.roads[0].spec.name.has_value());
  EXPECT_EQ(description.roads[1].spec.name, "2");
}

// The haul road lands in two lists and the motorway in one, each under the id that add_road
// returned.
TEST(ProjectAddRoad, EntersTheRoadInTheListsItIsTiedTo) {
  Project project = generated_project(fixtures::empty_description());
  RoadRequest pit = request(fixtures::two_way(), "haul");
  pit.site = "pit";
  pit.auto_structures = true;
  RoadRequest motorway = request(fixtures::two_way(), "m1");
  motorway.corridor = "m";
  const RoadId haul = add_road(project, std::move(pit)).value();
  const RoadId m1 = add_road(project, std::move(motorway)).value();
  const environment::EnvironmentSpec& lists = project.environment;
  EXPECT_EQ(lists.site_roads, (std::vector<environment::SiteRoad>{{haul, "pit"}}));
  EXPECT_EQ(lists.corridor_roads, (std::vector<environment::CorridorRoad>{{m1, "m"}}));
  EXPECT_EQ(lists.auto_structure_roads, std::vector<RoadId>{haul});
}

}  // namespace
}  // namespace korvane::core
