/*
 * Checks the parser of single rule-language statements from both sides: which texts it refuses,
 * with the exact message and position, and what it builds from those it accepts. The refusal tests
 * are tables of Refusal rows run through parse_failure, so a changed wording or column shows up as
 * a failed row. The other tests call parse_statement and read the resulting variant as a
 * Declaration, Style or Rule. Positions are counted from 1, and a list of source line numbers can
 * replace the statement's own.
 */
#include "buildings/statement_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grammar_fixture.hpp"

namespace korvane::buildings {
namespace {

using testing::parse_failure;

// One table row: a statement and the whole error message it must give. The text is a std::string
// so that a row can hold a NUL, given with an explicit length.
struct Refusal {
  std::string text;
  std::string message;
};

TEST(StatementParser, RefusesEveryStatementSentence) {
  // Builds `A(p0, p1, ..., p16) --> B`, one parameter more than the limit of 16. The names all
  // differ, so the duplicate-name error cannot come first.
  std::string seventeen = "A(";
  for (int i = 0; i < 17; ++i) seventeen += (i ? ", p" : "p") + std::to_string(i);
  seventeen += ") --> B";
  // These messages carry no line or column; many quote the offending part of the statement
  // instead. For weights they give the sum: 60.5% and 40% make 100.5%, which leaves nothing for
  // `else:`. Weights that reach exactly 100% are refused in the same way.
  const std::vector<Refusal> cases = {
      {"attr X = scope.x + 1",
       "Parse error: declaration value must be a constant expression (no variables, no rand): "
       "scope.x + 1"},
      {"const X = rand(2)",
       "Parse error: declaration value must be a constant expression (no variables, no rand): "
       "rand(2)"},
      {"attr X = Width",
       "Parse error: declaration value must be a constant expression (no variables, no rand): "
       "Width"},
      {"attr X = 5 6 7", "Parse error: trailing input after declaration: 6 7"},
      {"style S { colour = 1 } more", "Parse error: trailing input after style block: more"},
      {seventeen, "Parse error: rule declares 17 parameters (max 16)"},
      {"A(w, h, w) --> B", "Parse error: duplicate rule parameter name: w"},
      {"NIL --> I(\"x\")", "Parse error: `NIL` is reserved and cannot be defined as a rule"},
      {"A --> 50% B | Extrude(1) C",
       "Parse error: rule alternative needs a 'weight%', 'when(..):', or 'else:' prefix: "
       "Extrude(1) C"},
      {"A --> 50% B | when (1): C", "Parse error: rule mixes weighted and guarded variants"},
      {"A --> else: B | 50% C", "Parse error: `else:` must be the last variant"},
      {"A --> 60% B | 40% C | else: D",
       "Parse error: `else:` has no probability mass left (weights already sum to 100%)"},
      {"A --> 60.5% B | 40% C | else: D",
       "Parse error: `else:` has no probability mass left (weights already sum to 100.5%)"},
      {"A --> I(\"x\") B", "Parse error: unreachable operations after terminal or branching op"},
      {"A --> Split(X) { ~1: B } Extrude(2)",
       "Parse error: unreachable operations after terminal or branching op"},
  };
  // The statement is printed with a failure, since the line number is the same for each row.
  for (const Refusal& c : cases) EXPECT_EQ(parse_failure(c.text), c.message) << c.text;
}

TEST(StatementParser, SyntaxErrorsNameLineAndColumn) {
  // Columns count characters, not bytes: in the row with accented letters the arrow is the 14th
  // character, though three two-byte letters stand before it. Unterminated strings and comments
  // are reported where they open, and a missing token at the place where it was expected, so `Lot
  // --> Extrude(3`, 17 characters long, fails at column 18. Numbers take no exponent and no bare
  // trailing point; the rest is read as a new token.
  const std::vector<Refusal> cases = {
      {"Lot --> Extrude(3",
       "Parse error: expected `)`, found the end of the statement (line 1, column 18)"},
      {"Lot -> X", "Parse error: expected `-->`, found `-` (line 1, column 5)"},
      {"Lot --> Extrude(2 --> 3)", "Parse error: expected `)`, found `-->` (line 1, column 19)"},
      {"Lot --> Rotate(0, 90, 0) X",
       "Parse error: operation `Rotate` is not supported (line 1, column 9)"},
      {"Lot --> Roof(Flat, height=1) { }",
       "Parse error: roof kind `Flat` is not supported (line 1, column 14)"},
      {"Lot --> Roof(gable, height=1) { Wall: W }",
       "Parse error: unknown selector `Wall` (line 1, column 33)"},
      {"Lot --> ShapeL(1, 2) { Slope: W }",
       "Parse error: unknown selector `Slope` (line 1, column 24)"},
      {"Lot --> I(\"house)", "Parse error: unterminated string (line 1, column 11)"},
      {"Lot --> X /* note", "Parse error: unterminated comment (line 1, column 11)"},
      {"Lot --> X @", "Parse error: unexpected character `@` (line 1, column 11)"},
      {std::string("Lot --> X \0", 11),
       "Parse error: unexpected character `\\0` (line 1, column 11)"},
      {"Lot --> X \xFF", "Parse error: unexpected character `\\u{fffd}` (line 1, column 11)"},
      {"Caf\xC3\xA9 --> \xC3\xA9t\xC3\xA9 \xE2\x86\x92",
       "Parse error: unexpected character `\xE2\x86\x92` (line 1, column 14)"},
      {"Lot --> Extrude(foo(1))", "Parse error: unknown function `foo` (line 1, column 17)"},
      {"Lot --> Extrude(pow(1))",
       "Parse error: function `pow` takes 2 argument(s), got 1 (line 1, column 17)"},
      {"Lot --> Extrude(1e3)", "Parse error: expected `)`, found `e3` (line 1, column 18)"},
      {"Lot --> Extrude(1.)", "Parse error: expected `)`, found `.` (line 1, column 18)"},
      {"Lot --> Split(X) { {1: A}* | {1: B}* }",
       "Parse error: a split takes one repeat group (line 1, column 30)"},
      {"Lot --> Split(X) { { {1: A}* }* }",
       "Parse error: expected a split size (a repeat group cannot hold another), found `{` "
       "(line 1, column 22)"},
      {"Lot --> Roof(Gable, height=1) { Slope: A | slope: B }",
       "Parse error: selector `slope` is given twice (line 1, column 44)"},
      {"Lot -->",
       "Parse error: expected an operation or a successor, found the end of the "
       "statement (line 1, column 8)"},
      {"Lot --> Extrude(1) | X",
       "Parse error: rule alternative needs a 'weight%', 'when(..):', "
       "or 'else:' prefix: Extrude(1)"},
  };
  for (const Refusal& c : cases) EXPECT_EQ(parse_failure(c.text), c.message) << c.text;
}

TEST(StatementParser, PositionsFollowTheSourceLinesOfAStatement) {
  // Line 1 of the statement is source line 4; its second line is source line 6 (a blank
  // line between was skipped).
  const std::uint32_t lines[] = {4, 6};
  auto parsed = parse_statement("House -->\n  Extrude(2) \xE2\x86\x92 | X", LineNumbers{lines});
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message(),
            "Parse error: unexpected character `\xE2\x86\x92` (line 6, column 14)");
  auto unended = parse_statement("A -->\n  /* open\n  comment", LineNumbers{lines});
  ASSERT_FALSE(unended);
  EXPECT_EQ(unended.error().message(), "Parse error: unterminated comment (line 6, column 3)");
}

TEST(StatementParser, NestingIsLimitedTo64Levels) {
  // Writes n openings, a 1 and n closings after `attr X = `. That prefix is 9 characters long,
  // which the column numbers below and the substr(9) at the end of this test depend on.
  const auto nested = [](const std::string& open, const std::string& close, int n) {
    std::string text = "attr X = ";
    for (int i = 0; i < n; ++i) text += open;
    text += "1";
    for (int i = 0; i < n; ++i) text += close;
    return text;
  };
  // Brackets, unary operators and function calls share one limit, and 64 is the last depth
  // accepted for each.
  EXPECT_TRUE(parse_statement(nested("(", ")", 64)));
  EXPECT_TRUE(parse_statement(nested("- ", "", 64)));
  EXPECT_TRUE(parse_statement(nested("abs(", ")", 64)));
  EXPECT_EQ(parse_failure(nested("(", ")", 65)),
            "Parse error: expression nests deeper than 64 levels (line 1, column 74)");
  EXPECT_EQ(parse_failure(nested("!", "", 65)),
            "Parse error: expression nests deeper than 64 levels (line 1, column 74)");
  // Each level is two characters here, so the 65th minus stands at 9 + 64 * 2 + 1 = 138. For
  // `floor(` a level is six characters and its bracket the last of them: 9 + 65 * 6 = 399.
  EXPECT_EQ(parse_failure(nested("- ", "", 65)),
            "Parse error: expression nests deeper than 64 levels (line 1, column 138)");
  // A call's argument list is the level, entered at its "(".
  EXPECT_EQ(parse_failure(nested("floor(", ")", 65)),
            "Parse error: expression nests deeper than 64 levels (line 1, column 399)");
  // "--" is never a double minus.
  EXPECT_EQ(parse_failure("attr X = --1"),
            "Parse error: expected an expression, found `-` (line 1, column 10)");
  // Levels count nesting, not length: a long flat expression is fine.
  EXPECT_TRUE(parse_statement(nested("(", ")", 64) + " + " + nested("(", ")", 64).substr(9)));
}

TEST(StatementParser, ReadsEachStatementForm) {
  // The value is worked out while parsing, (3 + 4) / 2 = 3.5, and a comment after it does not
  // count as trailing input.
  auto declaration = parse_statement("const Half = (3 + 4) / 2 /* a comment */");
  ASSERT_TRUE(declaration);
  const auto& d = std::get<Declaration>(declaration.value());
  // `const` and `attr` give the same type; this flag tells them apart.
  EXPECT_FALSE(d.attribute);
  EXPECT_EQ(d.name, "Half");
  EXPECT_EQ(d.value, 3.5);

  auto style = parse_statement("style Night extends Day { glow = 2; tint = \"blue\" }");
  ASSERT_TRUE(style);
  const auto& s = std::get<Style>(style.value());
  EXPECT_EQ(s.extends, "Day");
  ASSERT_EQ(s.entries.size(), 2u);
  // Entries keep their order in the source, so the second is `tint`, and its text comes without
  // the quotes.
  EXPECT_EQ(s.entries[1].second.text, "blue");

  auto rule =
      parse_statement("Plot(w) --> 45% House(w * 2) | 30% Terrace | 15% Shop | else: Block");
  ASSERT_TRUE(rule);
  const auto& r = std::get<Rule>(rule.value());
  EXPECT_EQ(r.parameters, std::vector<std::string>{"w"});
  ASSERT_EQ(r.alternatives.size(), 4u);
  // An `else:` after percentages leaves the rule weighted; it does not turn it into a guarded one.
  EXPECT_TRUE(r.weighted);
  EXPECT_DOUBLE_EQ(r.alternatives[0].weight, 0.45);
  // `else:` receives what the weights leave over, with percentages stored as fractions: 1 - 0.45 -
  // 0.30 - 0.15 = 0.10.
  EXPECT_DOUBLE_EQ(r.alternatives[3].weight, 0.10);

  // An arrow is never part of an expression, even without spaces around it.
  EXPECT_TRUE(parse_statement("A(x)-->Extrude(x-1)B"));
  // Kind and selector words may start with a lower-case letter.
  EXPECT_TRUE(parse_statement("A --> Roof(hip, angle=30) { slope: T | _: U }"));
}

}  // namespace
}  // namespace korvane::buildings
