// The reader's limits, counted on scenes made by hand; the map's losses and the scenario's
// names, on maps made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/export_maps.hpp"
#include "gpudrive/gpudrive_warnings.hpp"
#include "gpudrive/scene_builder.hpp"

namespace korvane::gpudrive {
namespace {

Road element(RoadElementType type, std::size_t points) {
  return Road{type, std::vector<Vector2>(points, Vector2{1, 2}), 0, 2};
}

// A stop sign and a six-point crosswalk are one segment each, a lane of 11 points ten: with
// 999 such lanes 9992 segments, with 1000 of them 10002.
TEST(GpuDriveReaderLimits, SegmentsElementsPointsAndTracks) {
  Scene scene;
  scene.roads = {element(RoadElementType::StopSign, 1), element(RoadElementType::Crosswalk, 6),
                 element(RoadElementType::RoadEdge, 0)};
  for (int i = 0; i < 999; ++i) scene.roads.push_back(element(RoadElementType::Lane, 11));
  EXPECT_EQ(gpudrive_reader_limits(scene),
            (std::vector<std::string>{
                "the map is 1002 road elements and the reader keeps 956: the other 46 are "
                "dropped as it loads"}));

  Scene crowded;
  crowded.roads.assign(956, element(RoadElementType::StopSign, 1));
  crowded.roads.push_back(element(RoadElementType::RoadLine, 1747));
  crowded.objects.resize(516);
  crowded.objects[3].position.resize(92);
  EXPECT_EQ(gpudrive_reader_limits(crowded),
            (std::vector<std::string>{
                "the scene has 516 agents and the reader keeps 515: the other 1 is dropped as it "
                "loads",
                "the map is 957 road elements and the reader keeps 956: the other 1 is dropped as "
                "it loads",
                "1 road element is longer than the 1746 vertices the reader keeps: its last 1 "
                "vertex is dropped as it loads; sample the map more coarsely to fit",
                "the longest track is 92 timesteps and the reader keeps 91, which is GPUDrive's "
                "episode length: the rest of every track is dropped as it loads"}));

  Scene dense;
  dense.roads = {element(RoadElementType::StopSign, 1), element(RoadElementType::Crosswalk, 6)};
  for (int i = 0; i < 1000; ++i) dense.roads.push_back(element(RoadElementType::Lane, 11));
  const std::vector<std::string> limits = gpudrive_reader_limits(dense);
  EXPECT_EQ(limits.back(),
            "the map is 10002 road segments and the simulator has room for 10000; GPUDrive "
            "reduces polylines as it loads, but a map this dense may not fit even so");
  dense.roads.pop_back();
  EXPECT_EQ(gpudrive_reader_limits(dense).size(), 1u);  // 9992 segments: only the elements
}

// The sentences of `warnings` that start with `start`.
std::vector<std::string> starting(const std::vector<std::string>& warnings,
                                  std::string_view start) {
  std::vector<std::string> out;
  std::copy_if(warnings.begin(), warnings.end(), std::back_inserter(out),
               [&](const std::string& w) { return w.starts_with(start); });
  return out;
}

// Stop signs, by any of their codes, stand in the scene; every other sign is counted as lost,
// beside the lights and the stop lines.
TEST(GpuDriveWarnings, SignsOfOtherKindsAreCountedApartFromStopSigns) {
  core::Map map;
  const auto object = [&](const char* name, core::ObjectKind kind) {
    core::fixtures::add_object(map, name, std::move(kind), core::PointGeometry{{0, 0, 0}}, {});
  };
  object("stop_a", core::TrafficSignObject{"stop"});
  object("stop_b", core::TrafficSignObject{" R1_1 "});
  object("stop_c", core::TrafficSignObject{"206"});
  object("yield", core::TrafficSignObject{"yield"});
  object("limit", core::TrafficSignObject{"r2-1"});
  object("light", core::TrafficLightObject{});
  const std::vector<std::string> warnings = collect_gpudrive_warnings(map, nullptr);
  EXPECT_EQ(starting(warnings, "GPUDrive's map vocabulary"),
            (std::vector<std::string>{
                "GPUDrive's map vocabulary has one sign in it \u2014 the stop sign \u2014 so "
                "the 2 signs of other kinds are not written"}));
  EXPECT_EQ(starting(warnings, "the scene format has no traffic-light element").size(), 1u);
  EXPECT_TRUE(starting(warnings, "there is no stop-line element").empty());
}

// A scene name and a scenario id are kept up to 31 characters (not bytes) by the reader: one
// at the limit is not warned of, one past it is.
TEST(GpuDriveWarnings, NamesAtAndPastTheReadersLength) {
  const std::string e_acute = "\u00e9";  // two bytes, one character
  std::string at_limit;
  for (std::size_t i = 0; i < kSceneNameLength; ++i) at_limit += e_acute;
  const std::string past_limit = at_limit + "x";
  const struct {
    std::string name;
    std::string scenario_id;
    std::vector<std::string> sentences;
  } cases[] = {
      {at_limit, at_limit, {}},
      {past_limit, at_limit,
       {"the scene name is 32 characters and the reader keeps 31, so it is written truncated"}},
      {at_limit, past_limit,
       {"the scenario id is 32 characters and the reader keeps 31, so it is written truncated"}},
      {past_limit + "yz", past_limit,
       {"the scene name is 34 characters and the reader keeps 31, so it is written truncated",
        "the scenario id is 32 characters and the reader keeps 31, so it is written truncated"}},
  };
  const core::Map map;
  for (const auto& c : cases) {
    Scenario scenario;
    scenario.name = c.name;
    scenario.scenario_id = c.scenario_id;
    const std::vector<std::string> warnings = collect_gpudrive_warnings(map, &scenario);
    std::vector<std::string> names = starting(warnings, "the scene name");
    for (std::string& id : starting(warnings, "the scenario id")) names.push_back(std::move(id));
    EXPECT_EQ(names, c.sentences) << c.name.size() << " " << c.scenario_id.size();
  }
}

}  // namespace
}  // namespace korvane::gpudrive
