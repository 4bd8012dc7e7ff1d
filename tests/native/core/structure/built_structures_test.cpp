// Descriptions with structures built and validated whole.
#include <gtest/gtest.h>

#include "fixtures/builds.hpp"
#include "core/validation/validate_map.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

// A straight road along +x at height z, from (x0, y0).
RoadSpec level_road(std::string name, double length, double x0, double y0, double z) {
  RoadSpec spec = road_cross_sections(
      Curve{Line3{Point3{x0, y0, z}, Point3{x0 + length, y0, z}}}, two_way());
  // The name set here is what the road's id is made from, as in separation/main/side/0 below.
  spec.name = std::move(name);
  return spec;
}

// A straight road along +y at height z, crossing x = x0.
RoadSpec cross_road(std::string name, double x0, double z) {
  RoadSpec spec = road_cross_sections(
      Curve{Line3{Point3{x0, -40, z}, Point3{x0, 40, z}}}, two_way());
  spec.name = std::move(name);
  return spec;
}

// Validates with the default options and returns the messages, so a failed comparison with an
// empty list prints what was wrong.
std::vector<std::string> sentences(const Map& map) {
  std::vector<std::string> out;
  for (const ValidationIssue& issue : validate_map(map, ValidationOptions{})) out.push_back(issue.message());
  return out;
}

}  // namespace

TEST(BuiltStructures, BridgedAndTunnelledRoadsBuildAndValidate) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId high = add_road(description, level_road("high", 120, 0, 0, 8));
  // The roads run parallel, 60 m apart in y, so their difference in height gives no grade
  // separation.
  const RoadId low = add_road(description, level_road("low", 120, 0, 60, 0));
  ASSERT_TRUE(add_structure(description, bridge_over({{high, 30, 90}})).ok());
  ASSERT_TRUE(add_structure(description, tunnel_under({{low, 20, 100}})).ok());
  // Until now the structures are only part of the description; build_map puts them on the map,
  // together with the objects they bring.
  auto built = build_map(description);
  ASSERT_TRUE(built.ok()) << built.error().message();
  EXPECT_EQ(built->structures.size(), 2u);
  // The tunnel adds no objects, so the count comes from the bridge alone.
  EXPECT_EQ(built->objects.size(), 2u);  // the bridge's two parapets
  EXPECT_TRUE(built->grade_separations.empty());
  EXPECT_EQ(sentences(*built), std::vector<std::string>{});
}

TEST(BuiltStructures, RoadBridgedOverAnotherIsOneGradeSeparation) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId main = add_road(description, level_road("main", 120, 0, 0, 8));
  // side crosses below main at x = 60, 8 m lower and within the bridged stretch from 30 to 90.
  add_road(description, cross_road("side", 60, 0));
  ASSERT_TRUE(add_structure(description, bridge_over({{main, 30, 90}})).ok());
  auto built = build_map(description);
  ASSERT_TRUE(built.ok()) << built.error().message();
  // The crossing is recorded once, not once for each of the two roads.
  ASSERT_EQ(built->grade_separations.size(), 1u);
  EXPECT_EQ(built->grade_separations[0].id, GradeSeparationId("separation/main/side/0"));
  EXPECT_EQ(sentences(*built), std::vector<std::string>{});
}

TEST(BuiltStructures, RefusedStructureFailsTheBuild) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId main = add_road(description, level_road("main", 120, 0, 0, 8));
  // Put in past add_structure, which refuses a stretch this short as it is given.
  description.structures.push_back(bridge_over({{main, 10, 10.5}}));
  // One refused structure fails the whole build, even though the road itself is fine. The message
  // puts the structure's id and the place in `spans` before the stretch's own refusal, so the
  // caller can find the entry in the description.
  auto built = build_map(description);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().message(),
            "structure/main/bridge/0: spans[0] road/main 10.0–10.5 is not a stretch of a road "
            "120.0 m long");
}
