/*
 * Tests the two build stages that turn the structures and interchanges of a description into map
 * records. Roads have to be on the map before either stage runs, so each test writes a
 * description, has its roads built by a helper and then runs one stage on the builder. What is
 * checked is the order and effect of a good build, and what is left and reported after a refusal.
 */
#include <gtest/gtest.h>

#include "fixtures/builds.hpp"
#include "core/builder/stages.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

// The roads of the description built, and a builder over the description (which must outlive
// it) holding them with the structures to come.
MapBuilder built_roads(const MapDescription& description) {
  // A copy without structures and interchanges goes through the whole build, which leaves a map of
  // roads. The builder is then started on the full description, so the stage under test finds its
  // records still to be built.
  MapDescription roads_only = description;
  roads_only.structures.clear();
  roads_only.interchanges.clear();
  return start_builder(description, build_ok(roads_only));
}

}  // namespace

TEST(StructuresStage, BuildsEveryStructureInOrder) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId main = add_road(description, straight_road(two_way(), "main", 120));
  const RoadId other = add_road(description, straight_road(two_way(), "other", 120, 0, 50));
  ASSERT_TRUE(add_structure(description, bridge_over({{main, 20, 80}})).ok());
  ASSERT_TRUE(add_structure(description, tunnel_under({{other, 10, 110}})).ok());
  MapBuilder builder = built_roads(description);
  ASSERT_TRUE(build_structures(builder).ok());
  ASSERT_EQ(builder.map.structures.size(), 2u);
  EXPECT_EQ(builder.map.structures[0].id, StructureId("structure/main/bridge/0"));
  EXPECT_EQ(builder.map.structures[1].id, StructureId("structure/other/tunnel/0"));
  EXPECT_EQ(std::get<Bridge>(builder.map.structures[0].kind).supports.size(), 3u);  // one pier
  // Both objects are the bridge's parapets, left and right; the tunnel adds none.
  EXPECT_EQ(builder.map.objects.size(), 2u);
  // The stage also writes to the road: the tunnel's stretch is recorded on the road it carries.
  EXPECT_EQ(builder.map.roads.get(other)->structure.spans.size(), 1u);
}

// The refusal keeps the structure code's own kind.
TEST(StructuresStage, FirstRefusalFailsTheBuild) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId main = add_road(description, straight_road(two_way(), "main", 120));
  // Put in past add_structure, which refuses a stretch this short as it is given.
  description.structures.push_back(bridge_over({{main, 10, 10.5}}));
  MapBuilder builder = built_roads(description);
  auto refused = build_structures(builder);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(std::get<RoadPlacementError>(refused.error().cause).kind,
            RoadPlacementError::Kind::InvalidSpan);
  // The sentence names the structure by the id it would have had and the span by its place in the
  // list, so the refusal can be traced to the description.
  EXPECT_EQ(refused.error().message(),
            "structure/main/bridge/0: spans[0] road/main 10.0–10.5 is not a stretch of a road "
            "120.0 m long");
}

TEST(InterchangesStage, CopiesRecordsAndRefusesDuplicates) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId main = add_road(description, straight_road(two_way(), "main", 120));
  const InterchangeId id("interchange/x");
  description.interchanges.push_back(InterchangeRecord{id, "X", "diamond", {}, {main}});
  // This record repeats the id with another name and no roads. Were it to replace the first
  // instead of being refused, the name and the road list checked below would both change.
  description.interchanges.push_back(InterchangeRecord{id, "again", "diamond", {}, {}});
  MapBuilder builder = built_roads(description);
  auto refused = insert_interchanges(builder);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "duplicate identifier: interchange/x");
  // The refusal does not undo earlier work: the first interchange stays on the map, with its name
  // and roads as given.
  ASSERT_EQ(builder.map.interchanges.size(), 1u);
  EXPECT_EQ(builder.map.interchanges[0].name, "X");
  EXPECT_EQ(builder.map.interchanges[0].roads, (std::vector<RoadId>{main}));
}
