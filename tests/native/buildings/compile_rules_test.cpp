/*
 * Turns building-rule text into lot attributes, a grammar or an error message, and compares whole
 * results and whole messages, so a changed word or line number fails here. Where the compiled form
 * would not show which rule or value won, the test derives `Lot` on a small box and reads the
 * finished shape's label or height instead. The cases share no state, as each compiles its own
 * text.
 */
#include "buildings/compile_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "buildings/derivation.hpp"
#include "buildings/presets.hpp"
#include "grammar_fixture.hpp"

namespace korvane::buildings {
namespace {

// Success gives a marker instead of reading an error that is not there, so a text that compiles by
// mistake shows up as a plain mismatch of messages.
std::string compile_failure(std::string_view text) {
  auto compiled = compile_building_rules(text);
  return compiled ? std::string("(compiled)") : compiled.error().message();
}

TEST(CompileRules, PresetsCompileWithTheirLotAttributes) {
  // Rows match the presets by index, so both must keep the same order. The fields are setback, lot
  // width, lot depth, gap, corner clearance and floor height.
  const std::vector<LotAttributes> expected = {{5, 15, 18, 4, 12, 3.2},
                                               {7, 18, 22, 6, 14, 3.0},
                                               {2, 18, 24, 0, 9, 3.6},
                                               {9, 42, 36, 12, 18, 6.0}};
  ASSERT_EQ(building_presets().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const BuildingPreset& preset = building_presets()[i];
    auto compiled = compile_building_rules(preset.text);
    ASSERT_TRUE(compiled) << preset.name << ": " << compiled.error().message();
    EXPECT_EQ(compiled->lots, expected[i]) << preset.name;
    EXPECT_EQ(compiled->grammar.seed, 0u);
    EXPECT_EQ(compiled->grammar.depth_limit, 64u);
    EXPECT_EQ(compiled->grammar.shape_budget, 100000u);
  }
}

TEST(CompileRules, LotAttributesFallBackToTheirDefaults) {
  struct Case {
    std::string attrs;
    LotAttributes lots;
  };
  // The defaults are {4, 14, 16, 3, 10, 3.2}. A width of 0.5, a floor height of 0 and a setback of
  // -1 fall back to them, while a gap of 0 stands. Of two declarations the later counts, so depth
  // ends at 30, and a `const` leaves the lots alone.
  const std::vector<Case> cases = {
      {"attr LotWidth = 0.5", {}},
      {"attr FloorHeight = 0\nattr LotGap = 0\nattr Setback = -1", {4, 14, 16, 0, 10, 3.2}},
      {"attr Setback = -0\nattr FloorHeight = -0", {0, 14, 16, 3, 10, 3.2}},
      {"attr LotDepth = 1\nattr CornerClearance = 0.25\nattr LotDepth = 30",
       {4, 14, 30, 3, 0.25, 3.2}},
      {"const LotWidth = 20", {}},
  };
  for (const Case& c : cases) {
    auto compiled =
        compile_building_rules(c.attrs + "\nLot --> Extrude(LotWidth + FloorHeight) I(\"x\")");
    ASSERT_TRUE(compiled) << c.attrs;
    EXPECT_EQ(compiled->lots, c.lots) << c.attrs;
    // -0 equals 0 in a comparison, so the sign bit is needed to tell that a setback of -0 became
    // plain zero.
    EXPECT_EQ(std::signbit(compiled->lots.setback), false) << c.attrs;
  }
  // Rules see the values the lots are laid out with.
  auto compiled = compile_building_rules("attr LotWidth = 0.5\nLot --> Extrude(LotWidth) I(\"x\")");
  ASSERT_TRUE(compiled);
  auto shapes = derive(compiled->grammar, "Lot", testing::box(1, 0, 1));
  ASSERT_TRUE(shapes);
  EXPECT_EQ(shapes->at(0).scope.size.y, 14);
}

TEST(CompileRules, StatementsFromLines) {
  // A rule over two lines is one statement; the later of two same-named rules runs; "#"
  // and "//" start comments only outside quotes; "\r\n" ends lines.
  auto compiled = compile_building_rules(
      "# Lot --> I(\"hidden\")\r\n"
      "Lot --> 50% I(\"first # not a comment\")\r\n"
      "   | else: I(\"first // either\")  // a comment\r\n"
      "Lot(  ) --> I(\"second#\") # comment\r\n"
      "  \t\r\n");
  ASSERT_TRUE(compiled) << compiled.error().message();
  auto shapes = derive(compiled->grammar, "Lot", testing::box(1, 1, 1));
  ASSERT_TRUE(shapes);
  EXPECT_EQ(shapes->at(0).label, "second#");

  EXPECT_EQ(
      compile_failure("Lot --> I(\"a\")\nA --> 50% I(\"b\") |\n  | else: NIL"),
      "line 2: Parse error: expected an operation or a successor, found `|` (line 3, column 3)\n"
      "  in: A --> 50% I(\"b\") |\n  | else: NIL");
  EXPECT_EQ(
      compile_failure("Lot --> I(\"a\")\nA --> 50% I(\"b\")\n\n  | 40% C | D"),
      "line 2: Parse error: rule alternative needs a 'weight%', 'when(..):', or 'else:' prefix: D\n"
      "  in: A --> 50% I(\"b\")\n  | 40% C | D");
}

TEST(CompileRules, Failures) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string missing =
      "the rules have no `Lot` rule, which is where a lot's derivation starts; add one, as in "
      "`Lot --> Extrude(7) I(\"house\")`";
  // Columns count the indentation that the quoted statement drops: two spaces and the 19
  // characters of `House --> Extrude(3` put the end of the statement at column 22, with the
  // trailing spaces ignored.
  const std::vector<Case> cases = {
      {"NIL --> I(\"x\")",
       "line 1: Parse error: `NIL` is reserved and cannot be defined as a rule\n  in: NIL --> "
       "I(\"x\")"},
      {"", missing},
      {"# only a comment\n\n// and another\n", missing},
      {"attr X = 1\nHouse --> I(\"h\")", missing},
      // A faulty statement before the missing Lot is what is reported.
      {"\n  House --> Extrude(3   \n",
       "line 2: Parse error: expected `)`, found the end of the "
       "statement (line 2, column 22)\n  in: House --> Extrude(3"},
      {"Lot --> I(\"a\")\nstyle B extends A { }",
       "line 2: Parse error: style `B` extends unknown style `A`\n  in: style B extends A { }"},
      {"attr Half = 1 / 0\nLot --> I(\"a\")",
       "line 1: Expression evaluation failed: division by zero: 1 / 0\n  in: attr Half = 1 / 0"},
      // A continuation line after a blank line keeps its own number in the position.
      {"Lot --> A\n\n  )",
       "line 1: Parse error: expected `|` or the end of the statement, found `)` (line 3, column "
       "3)\n"
       "  in: Lot --> A\n  )"},
  };
  for (const Case& c : cases) EXPECT_EQ(compile_failure(c.text), c.message) << c.text;
}

TEST(CompileRules, StylesExtendEarlierStyles) {
  auto compiled = compile_building_rules(
      "style Base { glow = 1; tint = \"red\" }\n"
      "style Night extends Base { glow = 2\n  depth = 3 }\n"
      "Lot --> NIL");
  ASSERT_TRUE(compiled) << compiled.error().message();
  const Style& night = compiled->grammar.styles.at("Night");
  // An overriding entry keeps the inherited place: glow stays first with 2 in place of 1, tint
  // follows unchanged, and the new depth is appended.
  ASSERT_EQ(night.entries.size(), 3u);
  EXPECT_EQ(night.entries[0].first, "glow");
  EXPECT_EQ(night.entries[0].second.number, 2);
  EXPECT_EQ(night.entries[1].second.text, "red");
}

}  // namespace
}  // namespace korvane::buildings
