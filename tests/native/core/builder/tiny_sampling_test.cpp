// A map may be made with any positive sampling length, however small; building a curved
// road with one too small to sample is refused by the kernels' point cap, never a hang or
// an exhausted memory.
#include <gtest/gtest.h>

#include "fixtures/builds.hpp"
#include "core/builder/build_map.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;

TEST(BuildMap, SamplingTooFineForARoadIsRefused) {
  for (const double sampling : {5e-324, 1e-300, 1e-6}) {
    MapMetadata metadata;
    metadata.sampling = *SamplingConfig::make(sampling);
    MapDescription description = new_map_description(metadata);
    RoadSpec bend =
        road_cross_sections(Curve{Arc3{Point3{0, 0, 0}, 0, 0.01, 100, 0}}, two_way());
    bend.name = "bend";
    add_road(description, std::move(bend));
    auto built = build_map(description);
    ASSERT_FALSE(built.ok()) << sampling;
    const auto& error = std::get<MapEditError>(built.error().cause);
    EXPECT_EQ(error.kind, MapEditError::Kind::Geometry);
    EXPECT_EQ(error.geometry.kind, GeometryError::Kind::TooManyPoints);
    EXPECT_NE(built.error().message().find("more than the limit of 1000000"), std::string::npos)
        << built.error().message();
  }
}

// Straight roads are kept by their ends whatever the sampling.
TEST(BuildMap, SamplingTooFineStillBuildsStraightRoads) {
  MapMetadata metadata;
  metadata.sampling = *SamplingConfig::make(5e-324);
  MapDescription description = new_map_description(metadata);
  EXPECT_TRUE(build_map(description).ok());
  add_road(description, straight_road(two_way(), "main"));
  EXPECT_TRUE(build_map(description).ok());
}

}  // namespace
}  // namespace korvane::core
