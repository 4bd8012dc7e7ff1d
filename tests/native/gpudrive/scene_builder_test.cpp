// Agents driving their routes: the tracks, the reached lanes and their links, the metadata, and
// every refusal in its order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"
#include "gpudrive/scene_builder.hpp"

namespace korvane::gpudrive {
namespace {

using namespace core;
using namespace core::fixtures;

Scenario one_agent(AgentRoute route, double speed, double time_step, std::uint64_t steps) {
  Scenario scenario = default_scenario_document();
  scenario.agents[0].route = std::move(route);
  scenario.agents[0].speed = speed;
  scenario.time_step = time_step;
  scenario.steps = steps;
  return scenario;
}

std::vector<LaneId> lanes(std::initializer_list<const char*> names) {
  std::vector<LaneId> out;
  for (const char* name : names) out.emplace_back(name);
  return out;
}

// The agents' links (reference, lane, role), before the road elements' "road:" ones.
std::vector<std::string> agent_links(const trace::ExportTrace& trace) {
  std::vector<std::string> out;
  for (const trace::TraceLink& link : trace.links) {
    if (link.ref.starts_with("road:")) continue;
    EXPECT_EQ(link.rel, trace::LinkRel::Part);
    out.push_back(std::string(link.ref) + " " + link.ir.text() + " " +
                  std::string(link.role.value_or("-")));
  }
  return out;
}

SceneBuild build(const Map& map, const Scenario& scenario) {
  auto built = build_gpudrive_scene(map, scenario);
  EXPECT_TRUE(built.ok()) << built.error().message();
  return built.ok() ? std::move(built).value() : SceneBuild{};
}

// lane/a/1 drives (0, -1.75) to (100, -1.75); lane/b/1 carries on to x = 200.
TEST(GpuDriveTracks, StandingStill) {
  const Map map = linked_roads();
  for (const double speed : {0.0, -0.0}) {
    const SceneBuild b = build(map, one_agent(lanes({"lane/a/1", "lane/b/1"}), speed, 0.1, 3));
    ASSERT_EQ(b.scene.objects.size(), 1u);
    const Object& o = b.scene.objects[0];
    EXPECT_EQ(o.position, (std::vector<Vector2>(3, Vector2{0, -1.75})));
    EXPECT_EQ(o.heading, (std::vector<double>(3, 0.0)));
    EXPECT_EQ(o.velocity, (std::vector<Vector2>(3, Vector2{0, 0})));
    EXPECT_EQ(o.valid, (std::vector<bool>(3, true)));
    EXPECT_EQ(o.goal_position, (Vector2{200, -1.75}));
    EXPECT_EQ(agent_links(b.trace),
              (std::vector<std::string>{"agent:1 lane/a/1 route", "agent:1 lane/b/1 goal"}));
  }
}

TEST(GpuDriveTracks, ArrivingAtTheLastStep) {
  const Map map = linked_roads();
  // 10 m/s for 20 steps of 1 s covers the 200 m at the last step exactly.
  const SceneBuild b = build(map, one_agent(lanes({"lane/a/1", "lane/b/1"}), 10, 1, 21));
  const Object& o = b.scene.objects[0];
  EXPECT_EQ(o.position[5], (Vector2{50, -1.75}));
  EXPECT_EQ(o.velocity[5], (Vector2{10, 0}));
  EXPECT_EQ(o.position[20], (Vector2{200, -1.75}));
  EXPECT_EQ(o.velocity[19], (Vector2{10, 0}));
  EXPECT_EQ(o.velocity[20], (Vector2{0, 0}));
  EXPECT_EQ(agent_links(b.trace),
            (std::vector<std::string>{"agent:1 lane/a/1 route", "agent:1 lane/b/1 route"}));
}

TEST(GpuDriveTracks, SharedEndsAndRepeatedLanes) {
  const Map map = linked_roads();
  // The shared point at x = 100 is in the path once: from step 10 on the agent is on lane b.
  const SceneBuild joined = build(map, one_agent(lanes({"lane/a/1", "lane/b/1"}), 10, 1, 12));
  EXPECT_EQ(joined.scene.objects[0].position[11], (Vector2{110, -1.75}));
  // Driving lane a twice: back to its start, one route link for it.
  // The path jumps back 100 m between the two.
  const SceneBuild twice = build(map, one_agent(lanes({"lane/a/1", "lane/a/1"}), 10, 1, 31));
  const Object& o = twice.scene.objects[0];
  EXPECT_EQ(o.position[10], (Vector2{100, -1.75}));
  EXPECT_EQ(o.position[15], (Vector2{50, -1.75}));
  EXPECT_EQ(o.heading[15], std::atan2(0.0, -100.0));
  EXPECT_EQ(o.position[30], (Vector2{100, -1.75}));
  EXPECT_EQ(agent_links(twice.trace), (std::vector<std::string>{"agent:1 lane/a/1 route"}));
  // A start lane follows its successors.
  const SceneBuild start = build(map, one_agent(RouteStart{LaneId("lane/a/1")}, 1, 1, 2));
  EXPECT_EQ(start.scene.objects[0].goal_position, (Vector2{200, -1.75}));
  // No route given: the first drivable lane outside a junction, the backward lane/a/0, which
  // leads into nothing.
  const SceneBuild found = build(map, one_agent({}, 1, 1, 2));
  EXPECT_EQ(found.scene.objects[0].goal_position, (Vector2{0, 1.75}));
}

TEST(GpuDriveTracks, Refusals) {
  Map map = linked_roads();
  struct Case {
    Scenario scenario;
    std::string reason;
  };
  Scenario unsized = one_agent({}, 1, 0.1, 5);
  unsized.agents[0].length = std::numeric_limits<double>::quiet_NaN();
  unsized.agents[0].height = std::numeric_limits<double>::infinity();
  Scenario slow_unsized = unsized;
  slow_unsized.agents[0].speed = -1;
  Scenario crowded = one_agent({}, 1, 0.1, 5'000'001);
  crowded.agents.push_back(crowded.agents[0]);
  const std::vector<Case> cases = {
      {one_agent({}, 1, 0, 5), "a timestep of 0 s gets nowhere"},
      {one_agent({}, 1, -0.1, 5), "a timestep of -0.1 s gets nowhere"},
      {one_agent({}, 1, std::nan(""), 0), "a timestep of NaN s gets nowhere"},
      {one_agent({}, 1, std::numeric_limits<double>::infinity(), 5),
       "a timestep of inf s gets nowhere"},
      {one_agent({}, 1, 0.1, 0), "a scene of no timesteps has nothing to drive through it"},
      {one_agent({}, 1, 0.1, 1'000'000'000'000),
       "1000000000000 timesteps of 1 agent are more than the 10000000 samples a scene holds "
       "(agents times timesteps); GPUDrive's reader keeps 91 timesteps"},
      {crowded,
       "5000001 timesteps of 2 agents are more than the 10000000 samples a scene holds (agents "
       "times timesteps); GPUDrive's reader keeps 91 timesteps"},
      {one_agent({}, -1, 0.1, 5), "-1 m/s is not a speed"},
      {one_agent({}, std::nan(""), 0.1, 5), "NaN m/s is not a speed"},
      {one_agent({}, std::numeric_limits<double>::infinity(), 0.1, 5), "inf m/s is not a speed"},
      {slow_unsized, "-1 m/s is not a speed"},
      {unsized, "NaN m is not an agent size"},
      {one_agent(lanes({"lane/a/1", "lane/x"}), 1, 0.1, 5), "lane/x is not a lane of this map"},
      {one_agent(RouteStart{LaneId("lane/y")}, 1, 0.1, 5), "lane/y is not a lane of this map"},
      {one_agent(lanes({}), 1, 0.1, 5), "the route is empty"},
  };
  for (const Case& c : cases) {
    auto built = build_gpudrive_scene(map, c.scenario);
    ASSERT_FALSE(built.ok()) << c.reason;
    EXPECT_EQ(built.error(), GpuDriveError::no_route(c.reason));
  }
  // Without agents neither the clock nor the map's lanes are looked at.
  Scenario empty = one_agent({}, 1, std::nan(""), 0);
  empty.agents.clear();
  const SceneBuild nobody = build(Map{}, empty);
  EXPECT_TRUE(nobody.scene.objects.empty());
  EXPECT_EQ(nobody.scene.metadata.sdc_track_index, -1);
  EXPECT_EQ(nobody.trace.format, "gpudrive");

  // Only junction roads: no lane for a route to start on.
  road_of(map, RoadId("road/a")).junction = JunctionId("junction/j");
  road_of(map, RoadId("road/b")).junction = JunctionId("junction/j");
  auto none = build_gpudrive_scene(map, one_agent({}, 1, 0.1, 5));
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().text, "the map has no drivable lane outside a junction");
}

TEST(GpuDriveTracks, MetadataAndNames) {
  const Map map = linked_roads();
  Scenario scenario = one_agent(lanes({"lane/a/1"}), 1, 0.1, 4);
  scenario.agents.resize(3, scenario.agents[0]);
  scenario.agents[0].difficulty = 2;
  scenario.agents[1].track_to_predict = false;
  scenario.agents[2].of_interest = true;
  scenario.agents[2].type = AgentType::Pedestrian;
  scenario.name = std::string(40, 'n');
  scenario.scenario_id = "\u00e9" + std::string(31, 'i');
  const SceneBuild b = build(map, scenario);
  ASSERT_EQ(b.scene.objects.size(), 3u);
  EXPECT_EQ(b.scene.objects[2].id, 3u);
  EXPECT_EQ(b.scene.objects[2].type, AgentType::Pedestrian);
  EXPECT_EQ(b.scene.metadata.tracks_to_predict,
            (std::vector<TrackToPredict>{{0, 2}, {2, 0}}));
  EXPECT_EQ(b.scene.metadata.objects_of_interest, (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(b.scene.metadata.sdc_track_index, 0);
  EXPECT_EQ(b.scene.name, std::string(31, 'n'));
  EXPECT_EQ(b.scene.scenario_id, "\u00e9" + std::string(30, 'i'));
  // The agents' links come first, then the road elements'.
  EXPECT_EQ(b.trace.links.front().ref, "agent:1");
  EXPECT_EQ(b.trace.links[4].ref, "agent:3");
  EXPECT_EQ(b.trace.links[6].ref, "road:0");
  EXPECT_TRUE(b.trace.files.empty());
}

}  // namespace
}  // namespace korvane::gpudrive
