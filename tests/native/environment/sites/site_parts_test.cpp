/*
 * Checks how the pits, heaps, pads and rivers of a spec become site parts, and how the parts'
 * outputs are merged with the hills. The builders fill in just enough of each spec for a valid
 * part, and build_site_parts either returns the parts or one message. The expected outlines and
 * outputs come partly from the same pit and river functions called directly, so those comparisons
 * check the wiring and not the geometry. Merging comes last, since it empties the outputs held by
 * the parts.
 */
#include "environment/sites/site_parts.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "environment/sites/pit.hpp"
#include "environment/sites/river.hpp"
#include "environment/stage/site_output_step.hpp"

using namespace korvane::core;
using namespace korvane::environment;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

PitSpec pit(std::string name, Point3 centre = {0, 0, 0}) {
  return {.name = std::move(name), .centre = centre, .floor_length = 60, .floor_width = 40,
          .benches = 2};
}
// The default radius suits the cases about names and overlaps; a radius of 0 is how a case makes
// the heap's own check fail.
HeapSpec heap(std::string name, Point3 centre, double radius = 20) {
  return {.name = std::move(name), .kind = "stockpile", .centre = centre, .radius = radius,
          .height = 5};
}
PadSpec pad(std::string name, std::vector<Point3> outline) {
  return {.name = std::move(name), .outline = std::move(outline)};
}
RiverSpec river(std::string name, std::vector<Point3> centre) {
  return {.name = std::move(name), .centre = std::move(centre), .width = 10, .depth = 2};
}

// Accepted specs give an empty string, so acceptance and refusal are compared in the same way.
std::string refusal(const EnvironmentSpec& spec) {
  auto parts = build_site_parts(spec, 5.0);
  return parts ? "" : parts.error().message();
}

TEST(SiteParts, OnePartPerPitHeapPadAndRiverInThatOrder) {
  EnvironmentSpec spec;
  // Listed against the part order: rivers, pads, heaps, pits each come after the one before.
  spec.rivers = {river("Brook", {{0, 500, 2}, {200, 500, 1}})};
  spec.rivers[0].site = "farm";
  spec.pads = {pad("Yard", {{500, 0, 1}, {540, 0, 2}, {520, 30, 6}})};
  // The toe of a 1 m radius is about 6.28 m round, which at a 5 m spacing would give about two
  // points; this reaches the minimum of twelve.
  spec.heaps = {heap("Spoil", {0, -300, 4}, 1)};
  spec.heaps[0].height = 0.5;
  spec.pits = {pit("North Pit")};
  auto parts = build_site_parts(spec, 5.0);
  ASSERT_TRUE(parts) << parts.error().message();
  ASSERT_EQ(parts->size(), 4u);
  const SitePart& p = (*parts)[0];
  // The id is the name in lower case with an underscore for the space; the site keeps the name as
  // written.
  EXPECT_EQ(p.id, "north_pit");
  EXPECT_EQ(p.kind, "pit");
  EXPECT_EQ(p.site, "North Pit");  // a pit is its own site
  EXPECT_EQ(p.outline, pit_rim(spec.pits[0], pit_rim_offset(spec.pits[0]), 0, 5.0));
  // The output is built with the id, not the name, so its features are named after "north_pit".
  EXPECT_EQ(p.output, pit_benches(spec.pits[0], "north_pit", 5.0));

  const SitePart& h = (*parts)[1];
  EXPECT_EQ(h.id, "spoil");
  EXPECT_EQ(h.kind, "stockpile");
  EXPECT_EQ(h.site, std::nullopt);
  // A toe shorter than twelve spacings still has twelve points, at the toe's height.
  ASSERT_EQ(h.outline.size(), 12u);
  // The toe starts on the +x side of the centre: 0 + 1 in x, with y and z those of the centre.
  EXPECT_EQ(h.outline[0], (Point3{1, -300, 4}));

  const SitePart& y = (*parts)[2];
  EXPECT_EQ(y.id, "yard");
  EXPECT_EQ(y.kind, "pad");
  // A pad is level at the mean height of its outline: (1 + 2 + 6) / 3 = 3.
  EXPECT_EQ(y.outline, (std::vector<Point3>{{500, 0, 3}, {540, 0, 3}, {520, 30, 3}}));

  const SitePart& r = (*parts)[3];
  EXPECT_EQ(r.id, "brook");
  EXPECT_EQ(r.kind, "water");
  EXPECT_EQ(r.site, "farm");
  EXPECT_EQ(r.outline, river_outline(spec.rivers[0], 5.0));
}

// Some cases hold two faults to fix which is reported first. In the clash of "b" and "B", heaps
// "a" and "B" also share a centre, yet the name is reported. In the overlap cases the part that
// comes later in the part order is named first, so a river comes before a pit and a pad before a
// heap.
TEST(SiteParts, Refusals) {
  const std::vector<Point3> square = {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}};
  struct Case {
    const char* what;
    EnvironmentSpec spec;
    const char* message;
  };
  const Case cases[] = {
      {"a name with nothing to name after", {.pits = {pit("!!!")}},
       "a pit named \"!!!\" has nothing to name features after"},
      {"the part's own check before its name", {.heaps = {heap("!!!", {0, 0, 0}, 0)}},
       "!!!: a radius of 0 m"},
      {"a pad's height that is not a number",
       {.pads = {pad("yard", {{0, 0, 0}, {40, 0, kNaN}, {0, 40, 0}})}},
       "yard: the outline must be finite"},
      {"two unnamed heaps of one kind",
       {.heaps = {heap("stockpile", {0, 0, 0}), heap("stockpile", {500, 0, 0})}},
       "two parts are named \"stockpile\"; every pit, heap and pad needs a name of its own"},
      {"names that differ in case and spacing",
       {.heaps = {heap("Spoil Heap", {500, 0, 0})}, .pads = {pad(" spoil  heap", square)}},
       "two parts are named \"spoil_heap\"; every pit, heap and pad needs a name of its own"},
      {"a name clash is found before an overlap",
       {.heaps = {heap("a", {0, 0, 0}), heap("b", {500, 0, 0}), heap("B", {0, 0, 0})}},
       "two parts are named \"b\"; every pit, heap and pad needs a name of its own"},
      {"a river across a pit names the river first",
       {.pits = {pit("quarry")}, .rivers = {river("brook", {{-200, 0, 0}, {200, 0, 0}})}},
       "brook and quarry overlap; a part has to stand clear of the others"},
      {"a part inside another, no edge crossing",
       {.heaps = {heap("small", {10, 10, 0})}, .pads = {pad("big", {{-100, -100, 0},
                                                                    {100, -100, 0},
                                                                    {100, 100, 0},
                                                                    {-100, 100, 0}})}},
       "big and small overlap; a part has to stand clear of the others"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.spec), c.message) << c.what;

  // Parts whose boxes meet but whose outlines stand apart are accepted.
  EnvironmentSpec apart{.heaps = {heap("round", {0, 0, 0})},
                        .pads = {pad("corner", {{18, 18, 0}, {40, 18, 0}, {18, 40, 0}})}};
  // The heap's box reaches 20 m in x and y, past the pad's corner at (18, 18), but that corner is
  // about 25.5 m from the centre, outside the 20 m toe.
  EXPECT_EQ(refusal(apart), "");
}

TEST(SiteParts, MergedOutputTakesPartsThenHills) {
  EnvironmentSpec spec{.pits = {pit("quarry")}, .heaps = {heap("spoil", {500, 0, 0})}};
  auto parts = build_site_parts(spec, 5.0);
  ASSERT_TRUE(parts);
  // The expected output is copied before the merge, because merging moves the outputs out of the
  // parts.
  SiteOutput expected = (*parts)[0].output;
  // append takes its argument by moving, so a copy is handed over and the second part stays whole
  // for the merge below.
  expected.append(SiteOutput((*parts)[1].output));
  const HillSpec hill{.name = "knoll", .crest = {{0, 0, 0}}, .width = 100, .height = 10};
  expected.append(hill_swell(hill));
  EXPECT_EQ(merged_site_output(*parts, std::vector<HillSpec>{hill}), expected);
  // The merge has taken the output, so a caller that still needs it must copy it beforehand.
  EXPECT_EQ((*parts)[0].output, SiteOutput{});
}

}  // namespace
