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
            "pit: 6 benches round a floor of 1000000000 m by 140 m are too large to lay out at a "
            "spacing of 5 m");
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

TEST(NewParts, OutlinesWithoutAnAreaAreRefusedByTheirPartsName) {
  const std::string pad_tail =
      ": a pad's outline must enclose an area: three points or more apart in plan, not all on "
      "one line";
  const struct {
    PadSpec pad;
    std::string refusal;
  } pads[] = {
      // Four points at one place in plan, whatever their heights; three on a line.
      {{.name = "yard", .outline = {{5, 5, 0}, {5, 5, 0}, {5, 5, 1}, {5, 5, 0}}}, "yard" + pad_tail},
      {{.name = "strip", .outline = {{0, 0, 0}, {10, 0, 0}, {20, 0, 3}}}, "strip" + pad_tail},
      // Two of three points 1e-10 m apart: two points left.
      {{.name = "sliver", .outline = {{0, 0, 0}, {1e-10, 0, 0}, {0, 10, 0}}}, "sliver" + pad_tail},
      {{.name = "tri", .outline = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, ""},
  };
  for (const auto& c : pads) EXPECT_EQ(refusal(check_new_pad(c.pad)), c.refusal) << c.pad.name;
  // A river whose centre points all stand at one place in plan; rivers and heaps too small to
  // enclose an area.
  EXPECT_EQ(refusal(check_new_river(RiverSpec{
                .name = "creek", .centre = {{3, 4, 0}, {3, 4, 2}}, .width = 10, .depth = 1})),
            "creek: a river's centre line needs points apart in plan");
  EXPECT_EQ(refusal(check_new_river(RiverSpec{
                .name = "creek", .centre = {{3, 4, 0}, {3, 4, 0}, {9, 4, 0}}, .width = 10, .depth = 1})),
            "");
  EXPECT_EQ(refusal(check_new_heap(
                HeapSpec{.name = "dust", .kind = "dust", .radius = 1e-5, .height = 1e-6})),
            "dust: the heap's outline encloses no area");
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
