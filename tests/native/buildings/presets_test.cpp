/*
 * Pins the built-in rule sets and the ways of reaching them. Their texts are compared with copies
 * kept here, then compiled and derived under several seeds, then looked up by name or through
 * resolve_building_rules, which takes either a preset name or a whole grammar. The order of the
 * sets matters: the text comparison pairs them by index and the lookup test reads positions 0 and
 * 3. The last test fixes the wording of the error for rules that derive nothing.
 */
#include "buildings/presets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/compile_rules.hpp"
#include "buildings/derivation.hpp"
#include "grammar_fixture.hpp"

namespace korvane::buildings {
namespace {

// A newline closes a line, so a text of "a", a blank line and "b" gives three entries, with no
// empty one after the final newline. The pieces are copied into strings of their own.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    out.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return out;
}

// The byte count covers the whole text, so it still catches a change of length in the comments
// that the line comparison leaves out.
struct Expected {
  std::string name;
  std::size_t bytes;
  std::vector<std::string> lines;  // every line but the comments after the first; "" is blank
};

// Built once on first use and returned by reference, so references into it stay valid. The order
// has to match building_presets().
const std::vector<Expected>& expected_sets() {
  static const std::vector<Expected> sets = {
      {"town",
       944,
       {"// A mixed street, which is what most of a town is.", "attr Setback = 5",
        "attr LotWidth = 15", "attr LotDepth = 18", "attr LotGap = 4", "attr CornerClearance = 12",
        "attr FloorHeight = 3.2", "",
        "Lot     --> Size(scope.x - 2, 0, scope.z - 2) Center(XZ) Plot",
        "Plot    --> 45% House | 30% Terrace | 15% Shop | else: Block", "",
        "House   --> Extrude(rand(6, 9)) Split(Y) { ~1: Walls | 2.5: Gable }",
        "Walls   --> I(\"house\")", "Terrace --> Split(X) { ~1: Unit | ~1: Unit }",
        "Unit    --> Extrude(rand(6.5, 8.5)) Split(Y) { ~1: Party | 2: Gable }",
        "Party   --> I(\"terrace\")", "Shop    --> Extrude(FloorHeight * 2) I(\"retail\")",
        "Block   --> Extrude(FloorHeight * rand(3, 5)) I(\"apartments\")",
        "Gable   --> Roof(Gable, height=scope.y) { Slope: Tiles | GableEnd: Wall }"}},
      {"suburban",
       835,
       {"// Detached houses on generous plots.", "attr Setback = 7", "attr LotWidth = 18",
        "attr LotDepth = 22", "attr LotGap = 6", "attr CornerClearance = 14",
        "attr FloorHeight = 3.0", "",
        "Lot      --> Size(scope.x - 4, 0, scope.z - 8) Center(XZ) Plot",
        "Plot     --> 70% Detached | else: WithWing", "",
        "Detached --> Extrude(rand(5.5, 8.0)) Split(Y) { ~1: Walls | 2.5: Cap }",
        "Walls    --> I(\"house\")",
        "WithWing --> ShapeL(rand(7, 9), rand(6, 8)) { Shape: Wing | Remainder: NIL }",
        "Wing     --> Extrude(rand(5.5, 7.5)) Split(Y) { ~1: Walls | 2.5: Cap }",
        "Cap      --> 60% Hip | else: Gable",
        "Hip      --> Roof(Hip, height=scope.y) { Slope: Tiles | HipEnd: Tiles }",
        "Gable    --> Roof(Gable, height=scope.y) { Slope: Tiles | GableEnd: Wall }"}},
      {"downtown",
       729,
       {"// A high street: built to the pavement, and going up.", "attr Setback = 2",
        "attr LotWidth = 18", "attr LotDepth = 24", "attr LotGap = 0", "attr CornerClearance = 9",
        "attr FloorHeight = 3.6", "",
        "Lot      --> Size(scope.x, 0, scope.z - 4) Center(XZ) Frontage",
        "Frontage --> 45% MidRise | 25% Tower | else: Retail", "",
        "MidRise  --> Extrude(FloorHeight * rand(4, 7)) I(\"commercial\")",
        "Tower    --> Extrude(FloorHeight * rand(11, 18)) Split(Y) { 7.2: Podium | ~1: Shaft }",
        "Podium   --> I(\"retail\")",
        "Shaft    --> Size(scope.x * 0.65, scope.y, scope.z * 0.65) Center(XZ) I(\"office\")",
        "Retail   --> Extrude(FloorHeight * rand(1, 3)) I(\"retail\")"}},
      {"industrial",
       614,
       {"// Sheds on large plots, with room to turn a lorry.", "attr Setback = 9",
        "attr LotWidth = 42", "attr LotDepth = 36", "attr LotGap = 12", "attr CornerClearance = 18",
        "attr FloorHeight = 6.0", "",
        "Lot  --> Size(scope.x - 10, 0, scope.z - 12) Center(XZ) Yard",
        "Yard --> 75% Shed | else: Pair", "",
        "Shed --> Extrude(rand(7, 11)) Split(Y) { ~1: Walls | 1.5: Slope }",
        "Walls --> I(\"industrial\")", "Pair --> Split(X) { ~1: Half | 6: NIL | ~1: Half }",
        "Half --> Extrude(rand(6, 9)) Split(Y) { ~1: Bay | 1.2: Slope }",
        "Bay  --> I(\"warehouse\")",
        "Slope --> Roof(Shed, height=scope.y) { Slope: Metal | Back: Glass }"}},
  };
  return sets;
}

TEST(Presets, TextsAreAsPublished) {
  ASSERT_EQ(building_presets().size(), expected_sets().size());
  for (std::size_t i = 0; i < expected_sets().size(); ++i) {
    const Expected& want = expected_sets()[i];
    const BuildingPreset& preset = building_presets()[i];
    EXPECT_EQ(preset.name, want.name);
    EXPECT_EQ(preset.text.size(), want.bytes) << want.name;
    EXPECT_EQ(preset.text.back(), '\n');
    std::vector<std::string> lines = lines_of(preset.text);
    for (const std::string& line : lines) {
      // Printable ASCII only: a tab, a carriage return or a byte above 0x7F fails, whether char is
      // signed or not. The newlines are already gone.
      for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << want.name << ": " << line;
    }
    // Drops only lines that start with two slashes and a space, and spares the opening comment; a
    // comment written any other way stays in and fails the comparison.
    std::erase_if(lines,
                  [&](const std::string& l) { return l.starts_with("// ") && l != want.lines[0]; });
    EXPECT_EQ(lines, want.lines) << want.name;
  }
}

TEST(Presets, EachSetDerivesOnALotOfItsOwnSize) {
  for (const BuildingPreset& preset : building_presets()) {
    auto compiled = compile_building_rules(preset.text);
    ASSERT_TRUE(compiled);
    // The sets choose among weighted alternatives, so a single seed would follow only some of the
    // rules. The last seed is the largest 64-bit value.
    for (std::uint64_t seed : {0ull, 1ull, 2ull, 7ull, 1234567ull, 0xffffffffffffffffull}) {
      compiled->grammar.seed = seed;
      // The lot is flat, with height 0; the rules raise it themselves with Extrude.
      auto shapes = derive(compiled->grammar, "Lot",
                           testing::box(compiled->lots.lot_width, 0, compiled->lots.lot_depth));
      ASSERT_TRUE(shapes) << preset.name << " " << seed << ": " << shapes.error().message();
      // A derivation that ends in NIL throughout could succeed with no shapes, so success alone is
      // not enough.
      EXPECT_FALSE(shapes->empty()) << preset.name << " " << seed;
    }
  }
}

TEST(Presets, LookupAndResolution) {
  EXPECT_EQ(preset_rules_text("Industrial"), building_presets()[3].text);
  // The direct lookup ignores case but does not trim, while the resolution below does both.
  EXPECT_FALSE(preset_rules_text(" town"));
  const std::string_view town = building_presets()[0].text;
  // The last name is padded with multi-byte sequences instead of ASCII spaces, and these are
  // trimmed too.
  for (std::string name : {"TOWN", "Town", "  town\n", "\xE2\x80\x83town\xC2\xA0"}) {
    auto resolved = resolve_building_rules(name);
    ASSERT_TRUE(resolved) << name;
    EXPECT_EQ(resolved.value(), town);
  }
  const std::string names =
      "; the ones built in are town, suburban, downtown, industrial, and "
      "anything else has to be a grammar (which contains `-->`)";
  struct Refused {
    std::string argument;
    std::string message;
  };
  // The message quotes the argument after trimming: blanks alone become an empty name, while the
  // space inside "to wn" stays. In the last case the two quotes and the backslash each gain a
  // backslash.
  const std::vector<Refused> refused = {
      {"towns", "no building rules are called \"towns\"" + names},
      {"to wn", "no building rules are called \"to wn\"" + names},
      {"", "no building rules are called \"\"" + names},
      {"   ", "no building rules are called \"\"" + names},
      {"  \"quoted\\\"\t", "no building rules are called \"\\\"quoted\\\\\\\"\"" + names},
  };
  for (const Refused& r : refused) {
    auto resolved = resolve_building_rules(r.argument);
    ASSERT_FALSE(resolved) << r.argument;
    EXPECT_EQ(resolved.error().kind, BuildingRulesError::Kind::UnknownPreset);
    EXPECT_EQ(resolved.error().message(), r.message);
  }
  // Anything with an arrow is a grammar, kept as given; its faults surface when compiled.
  for (std::string grammar : {"  -->  ", "town -->", "Lot --> I(\"x\")\n"}) {
    // The arrow outweighs the name: "town -->" counts as a grammar though it begins with a
    // preset's name. Outer spaces and the final newline are kept, unlike those around a preset
    // name.
    auto resolved = resolve_building_rules(grammar);
    ASSERT_TRUE(resolved) << grammar;
    EXPECT_EQ(resolved.value(), grammar);
  }
  // Column 3 shows that the two leading spaces reached the compiler; the line quoted beneath the
  // message is trimmed.
  auto arrow = compile_building_rules(resolve_building_rules("  -->  ").value());
  ASSERT_FALSE(arrow);
  EXPECT_EQ(arrow.error().message(),
            "line 1: Parse error: expected a rule name, `attr`, `const` or `style`, found `-->` "
            "(line 1, column 3)\n  in: -->");
}

TEST(BuildingRulesError, NothingDerivedDisplay) {
  // The lot count and the first failure are passed in and set into one sentence; no rules are run
  // here.
  EXPECT_EQ(BuildingRulesError::nothing_derived(12, "Derivation depth limit 64 exceeded").message(),
            "the rules parsed but derived nothing on any of the 12 lots of this map; the first one "
            "failed with: Derivation depth limit 64 exceeded");
}

}  // namespace
}  // namespace korvane::buildings
