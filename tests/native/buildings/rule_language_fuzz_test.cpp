// Hostile and mangled rule texts end in a value or an error, never a crash, a stack
// overflow or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "buildings/compile_rules.hpp"
#include "buildings/presets.hpp"
#include "grammar_fixture.hpp"

namespace korvane::buildings {
namespace {

using testing::derive_box;
using testing::grammar_of;
using testing::parse_failure;

// The whole size is reserved first, so building a text of a megabyte does not reallocate as it
// grows.
std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(RuleLanguageFuzz, DeepAndLongInputs) {
  // The prefix `attr X = ` takes 9 columns, so the 65th bracket, the first one too deep, stands at
  // column 9 + 65 = 74. The parser has to stop there instead of recursing through all 100000.
  EXPECT_EQ(parse_failure("attr X = " + repeat("(", 100000) + "1"),
            "Parse error: expression nests deeper than 64 levels (line 1, column 74)");
  EXPECT_EQ(parse_failure("attr X = " + repeat("!", 10000) + "1"),
            "Parse error: expression nests deeper than 64 levels (line 1, column 74)");

  // A sum of 200000 terms is parsed, run and freed without deep recursion.
  std::string sum = "1";
  // With the leading 1 this makes 200000 terms, which is also the value expected below, both as a
  // declaration and as an extrusion height.
  sum += repeat(" + 1", 199999);
  auto declared = parse_statement("attr X = " + sum);
  ASSERT_TRUE(declared);
  EXPECT_EQ(std::get<Declaration>(declared.value()).value, 200000);
  auto tall = derive_box(grammar_of({"Lot --> Extrude(" + sum + ") I(\"t\")"}), 1, 0, 1);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->at(0).scope.size.y, 200000);

  // A statement of a megabyte: a split of 125000 entries parses and is refused when run.
  const std::string wide = "Lot --> Split(X) { ~1: A" + repeat(" | ~1: A", 124999) + " }";
  // Each added entry is 8 characters, so the text has 24 + 8 * 124999 = 1000016 characters. The
  // check keeps the input above a megabyte if the pieces are edited.
  ASSERT_GT(wide.size(), 1000000u);
  EXPECT_EQ(testing::derive_failure(grammar_of({wide}), 10, 1, 1),
            "Scope capacity overflow: a split of 125000 slices exceeds 4096");
  // A megabyte name, shortened where a message repeats it.
  const std::string message = parse_failure("Lot --> " + repeat("a", 1 << 20) + " )");
  // The bracket follows 8 characters of prefix, 1048576 of name and one space, which puts it at
  // column 1048586.
  EXPECT_EQ(message,
            "Parse error: expected `|` or the end of the statement, found `)` "
            "(line 1, column 1048586)");
  // The end of the statement is reported one column past its last character.
  EXPECT_EQ(parse_failure(repeat("b", 1 << 20)),
            "Parse error: expected `-->`, found the end of the statement (line 1, column 1048577)");
  // A found word is cut to its first 40 characters and marked with dots, so an error message stays
  // short however long the input is.
  EXPECT_EQ(parse_failure("Lot " + repeat("b", 100)),
            "Parse error: expected `-->`, found `" + repeat("b", 40) + "...` (line 1, column 5)");
}

TEST(RuleLanguageFuzz, BrokenTexts) {
  // Texts with a NUL inside pass their length, because a std::string made from a plain literal
  // would end at the NUL. The escaped bytes are invalid UTF-8: a lead byte without its
  // continuation, an encoded surrogate, and a code point above U+10FFFF.
  const std::vector<std::string> texts = {
      "Lot --> I(\"unterminated",
      "Lot --> A /* never closed",
      std::string("Lot\0 --> A", 10),
      std::string("Lot --> I(\"a\0b\")", 16),
      "Lot --> \xC3",
      "\xED\xA0\x80 --> A",
      "Lot --> \xF4\x90\x80\x80",
      "Lot --> Split(X) {",
      "Lot --> Roof(",
      "Lot --> ShapeL(1, 2) { Shape:",
      "Lot(a,",
      "attr",
      "style S {",
      "Lot --> when (",
      "Lot --> 50",
      "Lot --> { }",
  };
  for (const std::string& text : texts) {
    EXPECT_FALSE(parse_statement(text)) << text;
  }
}

// Random edits of working statements, parsed and, when they parse, run on boxes of random
// sizes. Every outcome is accepted; the test is that each one ends.
TEST(RuleLanguageFuzz, MutatedGrammars) {
  const std::vector<std::string> base = {
      "Lot --> Size(scope.x - 2, 0, scope.z - 2) Center(XZ) Plot",
      "Plot --> 45% House | 30% Terrace | 15% Shop | else: Block(4)",
      "House --> Extrude(rand(6, 9)) Split(Y) { ~1: Walls | 2.5: Gable }",
      "Terrace --> Split(X) { ~1: Unit | { 4: Unit | ~1: NIL }* | '0.1: Unit }",
      "Unit --> Extrude(rand(6.5, 8.5)) Split(Y) { ~1: I(\"party\") | 2: Gable }",
      "Shop --> when (scope.x > 10 && depth < 5): Extrude(FloorHeight * 2) I(\"retail\") | else: "
      "NIL",
      "Block(n) --> Extrude(FloorHeight * clamp(n, 1, 9)) I(\"apartments\")",
      "Gable --> Roof(Gable, height=scope.y) { Slope: Tiles | GableEnd: Wall }",
      "Wing --> ShapeL(rand(7, 9), rand(6, 8)) { Shape: House | Remainder: NIL }",
      "Shed --> Roof(Shed, angle=20) { Slope: Metal | Back: Glass | _: Other }",
      "attr FloorHeight = 3.2",
      "const Pitch = pow(2, 0.5) % 1 /* note */",
      "style Base { glow = 1 }",
      "style Day extends Base { glow = 2; tint = \"red\" }",
  };
  // The second piece needs its explicit length because it starts with a NUL. Edits pick single
  // bytes from it, so the parts of a multi-byte character usually arrive alone and form invalid
  // UTF-8.
  const std::string alphabet =
      std::string("()[]{}|:;,.'~*/%+-!<>=&\"#_ \n\t0123456789XYZxyzLotNIL", 50) +
      std::string("\0\xFF\xC3\xA9\xE2\x86\x92", 7);
  // The fixed seed makes the generator give the same numbers on each run, so a failing round can
  // be met again.
  std::mt19937_64 rng(20240611);
  // Gives 0 to n - 1; n must not be 0, since the remainder would be undefined. Here no text can
  // run empty: the shortest has 22 characters and at most four edits take at most 3 each.
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  std::size_t parsed = 0;
  std::size_t derived = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::string> texts = base;
    std::string& victim = texts[pick(texts.size())];
    for (std::size_t edits = 1 + pick(4); edits > 0; --edits) {
      // The position may be one past the end, so that insertions can also append; overwriting
      // needs a real character and checks for it.
      const std::size_t at = pick(victim.size() + 1);
      switch (pick(4)) {
        case 0:
          victim.insert(at, 1, alphabet[pick(alphabet.size())]);
          break;
        case 1:
          if (at < victim.size()) victim.erase(at, 1 + pick(3));
          break;
        case 2:
          if (at < victim.size()) victim[at] = alphabet[pick(alphabet.size())];
          break;
        default:
          // Copies a run of up to 12 characters from elsewhere in the same text. substr stops at
          // the end of the text and returns a separate string, so inserting into its source is
          // fine.
          victim.insert(at, victim.substr(pick(victim.size()), 1 + pick(12)));
          break;
      }
    }
    Grammar g;
    g.seed = rng();
    bool all = true;
    for (const std::string& text : texts) {
      auto statement = parse_statement(text);
      if (statement) {
        // add_statement stands before `&& all` on purpose: the other way round, one failure would
        // short-circuit and keep the later statements out of the grammar.
        all = add_statement(g, std::move(statement).value()).ok() && all;
      } else {
        EXPECT_FALSE(statement.error().message().empty());
        all = false;
      }
    }
    parsed += all;
    // The grammar runs even when some statements were refused, with whatever was added. Sides are
    // whole numbers from 0 to 59, so lots without width or depth occur too.
    auto shapes = derive_box(g, static_cast<double>(pick(60)), 0, static_cast<double>(pick(60)));
    derived += shapes.ok();
    if (!shapes) {
      EXPECT_FALSE(shapes.error().message().empty());
    }
  }
  // The edits leave a fair share of grammars whole enough to run.
  EXPECT_GT(parsed, 1000u);
  // These floors, 1000 of 20000 rounds, keep the test from passing when nearly every text is
  // refused before it reaches the derivation.
  EXPECT_GT(derived, 1000u);
}

// Random bytes and edited built-in sets through resolution and compiling; what compiles
// runs on a lot of its own size.
TEST(RuleLanguageFuzz, ResolvedAndCompiledTexts) {
  std::mt19937_64 rng(77);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::string alphabet = "(){}|:'~*/%+-!<>=\"#_ \n\r\t0123456789XYZLotNIL";
  std::size_t compiled_count = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    // One round in four is up to 63 random bytes, and every second one of those gets an arrow at
    // its end. The other three edit a built-in text.
    if (round % 4 == 0) {
      for (std::size_t n = pick(64); n > 0; --n) text += static_cast<char>(rng());
      if (round % 8 == 0) text += " --> ";
    } else {
      // Draws from the first four presets, so the table must hold at least that many.
      text = std::string(building_presets()[pick(4)].text);
      for (std::size_t edits = 1 + pick(6); edits > 0; --edits) {
        // Adding 1 also keeps the divisor in pick above 0 if the edits have emptied the text.
        const std::size_t at = pick(text.size() + 1);
        switch (pick(3)) {
          case 0:
            text.insert(at, 1, alphabet[pick(alphabet.size())]);
            break;
          case 1:
            if (at < text.size()) text.erase(at, 1 + pick(8));
            break;
          default:
            if (at < text.size()) text[at] = static_cast<char>(rng());
            break;
        }
      }
    }
    auto resolved = resolve_building_rules(text);
    if (!resolved) {
      // Resolution may fail in this one way only; other faults in a text have to surface when it
      // is compiled.
      EXPECT_EQ(resolved.error().kind, BuildingRulesError::Kind::UnknownPreset);
      continue;
    }
    auto compiled = compile_building_rules(resolved.value());
    if (!compiled) {
      EXPECT_FALSE(compiled.error().message().empty());
      continue;
    }
    ++compiled_count;
    compiled->grammar.seed = rng();
    // The lot's size comes from the compiled rules, not from the test, so edits to a preset can
    // change it as well. The box has no height; the rules have to raise it.
    auto shapes = derive(compiled->grammar, "Lot",
                         testing::box(compiled->lots.lot_width, 0, compiled->lots.lot_depth));
    if (!shapes) {
      EXPECT_FALSE(shapes.error().message().empty());
    }
  }
  EXPECT_GT(compiled_count, 300u);
}

}  // namespace
}  // namespace korvane::buildings
