// The reader's limits, counted on scenes made by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpudrive/gpudrive_warnings.hpp"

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
                "the scene has 516 agents and the reader keeps 515: the other 1 are dropped as it "
                "loads",
                "the map is 957 road elements and the reader keeps 956: the other 1 are dropped "
                "as it loads",
                "1 road elements are longer than the 1746 vertices the reader keeps: their last 1 "
                "vertices are dropped as it loads; sample the map more coarsely to fit",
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

}  // namespace
}  // namespace korvane::gpudrive
