#include "environment/sites/new_parts.hpp"

#include <gtest/gtest.h>

#include "buildings/presets.hpp"

using namespace korvane;
using namespace korvane::environment;

namespace {

template <class R>
std::string refusal(const R& r) {
  return r ? "" : r.error().message();
}

TEST(NewParts, OwnChecksComeBeforeTheName) {
  EXPECT_EQ(refusal(check_new_pit(PitSpec{.name = "!!", .benches = 0})),
            "!!: a pit has at least one bench");
  EXPECT_EQ(refusal(check_new_pit(PitSpec{.name = "!!"})),
            "\"!!\" has nothing to name a part's features after: use letters or digits");
  EXPECT_EQ(refusal(check_new_pit(PitSpec{.name = "pit", .floor_length = 1e9})),
            "pit: too large to lay out at a spacing of 5 m");
  // A heap's blank kind (and so blank name) is refused by the heap's own check first.
  EXPECT_EQ(
      refusal(check_new_heap(HeapSpec{.name = "  ", .kind = "  ", .radius = 20, .height = 10})),
      "  : a heap is a heap of something");
  EXPECT_EQ(refusal(check_new_river(RiverSpec{
                .name = "--", .centre = {{0, 0, 0}, {9, 0, 0}}, .width = 10, .depth = 1})),
            "\"--\" has nothing to name a part's features after: use letters or digits");
  EXPECT_EQ(refusal(check_new_pad(PadSpec{.name = "", .outline = {{0, 0, 0}, {1, 0, 0}}})),
            ": a pad's outline has at least three points");
  // Hills have no name check.
  EXPECT_EQ(refusal(check_new_hill(
                HillSpec{.name = "!!", .crest = {{0, 0, 0}}, .width = 60, .height = 5})),
            "");
}

TEST(NewParts, PadRulesKeepTheResolvedText) {
  auto none = pad_building_rules(std::nullopt);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  auto town = pad_building_rules(std::string("TOWN"));
  ASSERT_TRUE(town);
  EXPECT_EQ(**town, buildings::preset_rules_text("town").value());
  auto own = pad_building_rules(std::string("Lot --> extrude(6)"));
  ASSERT_TRUE(own);
  EXPECT_EQ(**own, "Lot --> extrude(6)");
  EXPECT_FALSE(pad_building_rules(std::string("no such set")));
  EXPECT_FALSE(pad_building_rules(std::string("Wall --> extrude(6)")));  // no Lot rule
}

}  // namespace
