// The parts of the land a project is given: checked, then entered in their lists in order.
#include "project/site_edits.hpp"

#include <gtest/gtest.h>

#include "fixtures/descriptions.hpp"

namespace korvane::core {
namespace {

using namespace environment;

// Refused parts are mixed in among good ones, so the lists show both the order and that a refusal
// enters nothing.
TEST(ProjectSiteEdits, EnterCheckedPartsInOrder) {
  Project project = generated_project(fixtures::empty_description());
  // The id comes from the name in lower case, with the outer spaces dropped and the double space
  // turned into one underscore.
  EXPECT_EQ(add_pit(project, PitSpec{.name = " North  Pit "}).value().text(),
            "landcover/land/north_pit");
  EXPECT_EQ(add_pit(project, PitSpec{.name = "pit", .benches = 0}).error().message(),
            "pit: a pit has at least one bench");
  EXPECT_EQ(add_pit(project, PitSpec{.name = "!!"}).error().message(),
            "\"!!\" has nothing to name a part's features after: use letters or digits");
  EXPECT_EQ(add_pit(project, PitSpec{.name = "b"}).value().text(), "landcover/land/b");
  // Four pits were tried and two refused, so "b" sits at index 1.
  ASSERT_EQ(project.environment.pits.size(), 2u);
  EXPECT_EQ(project.environment.pits[1].name, "b");

  const HeapSpec heap{.name = "waste dump", .kind = "waste dump", .radius = 20, .height = 10};
  EXPECT_EQ(add_heap(project, heap).value().text(), "landcover/land/waste_dump");
  const RiverSpec river{.name = "brook", .centre = {{0, 0, 0}, {100, 0, 0}}, .width = 10,
                        .depth = 2};
  EXPECT_EQ(add_river(project, river).value().text(), "landcover/land/brook");
  const PadSpec pad{.name = "yard", .outline = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}}};
  EXPECT_EQ(add_pad(project, pad).value().text(), "landcover/land/yard");
  EXPECT_EQ(add_hill(project, HillSpec{.name = "hill"}).error().message(),
            "hill: a hill needs a crest of finite points");
  // The name a pit was refused for is accepted for a hill, and a crest of a single point is
  // enough.
  EXPECT_TRUE(add_hill(project, HillSpec{.name = "!!", .crest = {{0, 0, 0}}, .width = 60,
                                         .height = 5}));
  const EnvironmentSpec& lists = project.environment;
  EXPECT_EQ(lists.heaps, std::vector<HeapSpec>{heap});
  EXPECT_EQ(lists.rivers, std::vector<RiverSpec>{river});
  EXPECT_EQ(lists.pads, std::vector<PadSpec>{pad});
  EXPECT_EQ(lists.hills.size(), 1u);
  // The entries made above are enough to make the environment stage needed; no ground settings
  // were given to this project.
  EXPECT_TRUE(stage_needed(environment_spec(project)));
}

}  // namespace
}  // namespace korvane::core
