/*
 * Pins down how texts agree with a number: picking one of two forms by a count, filling a count
 * and its choices into a template, and escaping text so that the template step returns it
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/counts.hpp"

using korvane::support::counted;
using korvane::support::of_count;
using korvane::support::verbatim;
using korvane::support::with_count;

// Only exactly 1 takes the singular form: 0 and -1 both take the plural, and signed and unsigned
// counts are accepted.
TEST(Counts, TheFormThatAgreesWithTheCount) {
  EXPECT_EQ(counted(1, "agent", "agents"), "1 agent");
  EXPECT_EQ(counted(0, "agent", "agents"), "0 agents");
  EXPECT_EQ(counted(std::uint64_t{2}, "building is", "buildings are"), "2 buildings are");
  EXPECT_EQ(counted(std::int64_t{-1}, "buffer", "buffers"), "-1 buffers");
  EXPECT_EQ(of_count(std::size_t{1}, "its", "their"), "its");
  EXPECT_EQ(of_count(7, "its", "their"), "their");
}

TEST(Counts, ATextWithItsCountPutIn) {
  // In the brace cases, "{a|b|c}" has one bar too many to be a choice, while "{|}" is a choice
  // between two empty texts and vanishes, leaving two spaces. "{{{n}" is an escaped brace followed
  // by a count, hence "{2".
  const struct {
    const char* text;
    std::uint64_t count;
    const char* out;
  } cases[] = {
      {"{n} {road is|roads are} banked, and {is|are} read as {it stands|they stand}", 1,
       "1 road is banked, and is read as it stands"},
      {"{n} {road is|roads are} banked, and {is|are} read as {it stands|they stand}", 3,
       "3 roads are banked, and are read as they stand"},
      {"{n} traffic light{ governs|s govern} no lane", 0, "0 traffic lights govern no lane"},
      {"{n} traffic light{ governs|s govern} no lane", 1, "1 traffic light governs no lane"},
      // Braces that are not a count or a choice stay as they are.
      {"{n} {x} {a|b|c} {|} {", 1, "1 {x} {a|b|c}  {"},
      {"a {b} c {n}", 12, "a {b} c 12"},
      // "{{" is one brace, never the start of a count or a choice.
      {"{{n} {{a|b} {{{n}", 2, "{n} {a|b} {2"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_count(c.text, c.count), c.out) << c.text;
}

TEST(Counts, TextPutInVerbatimStaysAsItIs) {
  for (const char* word : {"{n}", "{lane|lanes}", "{", "{{", "}|{", "a{b|c}d{n}", "{{n}}", ""}) {
    // Both counts are tried because a choice inside the word, if wrongly taken, would pick a
    // different side for each.
    for (const std::uint64_t count : {1, 2}) {
      EXPECT_EQ(with_count("{n} of type " + verbatim(word) + " {is|are} read", count),
                std::to_string(count) + " of type " + word + (count == 1 ? " is" : " are") +
                    " read")
          << word;
    }
  }
}
