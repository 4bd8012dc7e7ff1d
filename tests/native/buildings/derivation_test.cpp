#include "buildings/derivation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grammar_fixture.hpp"

namespace korvane::buildings {
namespace {

using testing::derive_box;
using testing::derive_failure;
using testing::grammar_of;

// Label, offset along the split axis and size along it of each finished shape.
struct Piece {
  std::string label;
  double offset;
  double size;
};

std::vector<Piece> pieces(const std::vector<TerminalShape>& shapes, int axis) {
  std::vector<Piece> out;
  for (const TerminalShape& s : shapes)
    out.push_back({s.label, s.scope.position[axis], s.scope.size[axis]});
  return out;
}

void expect_pieces(const std::vector<Piece>& got, const std::vector<Piece>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].label, want[i].label) << i;
    EXPECT_NEAR(got[i].offset, want[i].offset, 1e-12) << i;
    EXPECT_NEAR(got[i].size, want[i].size, 1e-12) << i;
  }
}

TEST(Derivation, SplitsShareWhatFixedSizesLeave) {
  auto walls = derive_box(grammar_of({"Lot --> Split(Y) { ~1: Walls | 2.5: Gable }"}), 10, 7, 6);
  ASSERT_TRUE(walls);
  expect_pieces(pieces(*walls, 1), {{"Walls", 0, 4.5}, {"Gable", 4.5, 2.5}});
  EXPECT_EQ(derive_failure(grammar_of({"Lot --> Split(Y) { ~1: Walls | 2.5: Gable }"}), 10, 2, 6),
            "Split absolute sizes exceed scope dimension 2");

  auto pair =
      derive_box(grammar_of({"Lot --> Split(X) { ~1: Half | 6: NIL | ~1: Half }"}), 32, 0, 24);
  ASSERT_TRUE(pair);
  expect_pieces(pieces(*pair, 0), {{"Half", 0, 13}, {"Half", 19, 13}});

  // Relative sizes take their fraction; without floating entries the rest stays empty.
  auto relative = derive_box(grammar_of({"Lot --> Split(Z) { '0.25: A | 1: B }"}), 1, 1, 8);
  ASSERT_TRUE(relative);
  expect_pieces(pieces(*relative, 2), {{"A", 0, 2}, {"B", 2, 1}});

  // A repeat group fits whole times into what the other entries leave, its floating
  // weights counting as metres; floating slices then share the rest.
  auto repeated =
      derive_box(grammar_of({"Lot --> Split(X) { 1: A | { 2: B | ~1: C }* | 1: D }"}), 10, 1, 1);
  ASSERT_TRUE(repeated);
  expect_pieces(pieces(*repeated, 0),
                {{"A", 0, 1}, {"B", 1, 2}, {"C", 3, 2}, {"B", 5, 2}, {"C", 7, 2}, {"D", 9, 1}});
}

TEST(Derivation, SplitSlicesTable) {
  struct Case {
    std::string rule;
    double width;
    std::vector<double> sizes;
  };
  const std::vector<Case> cases = {
      // The repeat group fits three times into the 9 m the fixed ends leave; the three
      // floating C slices share what the fixed ones leave.
      {"Lot --> Split(X) { 1: A | { 2: B | ~1: C }* | 1: D }", 11, {1, 2, 1, 2, 1, 2, 1, 1}},
      {"Lot --> Split(X) { 1: A | { 2: B | ~1: C }* | 1: D }", 10, {1, 2, 2, 2, 2, 1}},
      {"Lot --> Split(X) { { 3: B }* }", 10, {3, 3, 3}},
      {"Lot --> Split(X) { { 3: B }* | 2: D }", 11, {3, 3, 3, 2}},
      {"Lot --> Split(X) { ~1: A | ~3: B }", 8, {2, 6}},
      {"Lot --> Split(X) { '0.5: A | ~1: B | 1: C }", 10, {5, 4, 1}},
  };
  for (const Case& c : cases) {
    auto shapes = derive_box(grammar_of({c.rule}), c.width, 1, 1);
    ASSERT_TRUE(shapes) << c.rule;
    std::vector<double> sizes;
    for (const Piece& p : pieces(*shapes, 0)) sizes.push_back(p.size);
    ASSERT_EQ(sizes.size(), c.sizes.size()) << c.rule << " in " << c.width;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_NEAR(sizes[i], c.sizes[i], 1e-12) << c.rule << " in " << c.width << " slice " << i;
    }
  }
}

TEST(Derivation, ExpressionValuesTable) {
  struct Case {
    std::string expression;
    double value;
  };
  const std::vector<Case> cases = {
      {"2 + 3 * 4", 14},
      {"(2 + 3) * 4", 20},
      {"10 % 4", 2},
      {"7 / 2", 3.5},
      {"pow(2, 3)", 8},
      {"sqrt(16)", 4},
      {"scope.x * 2", 8},
      {"clamp(5, 2, 2)", 2},
      {"clamp(0.5, 1, 3)", 1},
      {"clamp(2.5, 1, 3)", 2.5},
      {"(1 || 0 || 0) + 1", 2},
      {"(0 || 0 || 1) + 1", 2},
      {"(0 || 0 || 0) + 1", 1},
      {"(1 && 1 && 0) + 1", 1},
      {"(3 >= 3) + 1", 2},
      {"(2 >= 3) + 1", 1},
      {"(3 <= 3) + 1", 2},
      {"(3 > 3) + 1", 1},
      {"(3 == 3) + 1", 2},
      {"(3 != 3) + 1", 1},
  };
  for (const Case& c : cases) {
    auto shapes = derive_box(grammar_of({"Lot --> Size(" + c.expression + ", 1, 1) I(\"v\")"}),
                             4, 3, 6);
    ASSERT_TRUE(shapes) << c.expression << ": " << shapes.error().message();
    ASSERT_EQ(shapes->size(), 1u) << c.expression;
    EXPECT_DOUBLE_EQ(shapes->at(0).scope.size.x, c.value) << c.expression;
  }
}

TEST(Derivation, SplitFailures) {
  struct Case {
    std::string rule;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Lot --> Split(X) { }", "Split sizes are empty"},
      {"Lot --> Split(X) { { 20: A }* }", "Split sizes are empty"},
      {"Lot --> Split(X) { ~0: A }", "Split floating size must be positive: 0"},
      {"Lot --> Split(X) { ~(0 - 2): A }", "Split floating size must be positive: -2"},
      {"Lot --> Split(X) { 0: A | ~1: B }", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> Split(X) { '(0 - 0.5): A }", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> Split(X) { 6: A | 5: B }", "Split absolute sizes exceed scope dimension 10"},
      {"Lot --> Split(X) { { 0.001: A }* }",
       "Scope capacity overflow: a split of 10000 slices exceeds 4096"},
      // A count far from 1 with an exponent, not in two dozen digits.
      {"Lot --> Split(X) { { 0.0000000000000000000000001: A }* }",
       "Scope capacity overflow: a split of 9.999999999999999e+25 slices exceeds 4096"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(derive_failure(grammar_of({c.rule}), 10, 1, 1), c.message) << c.rule;
  }
  // Just within the 1e-9 tolerance.
  EXPECT_TRUE(derive_box(grammar_of({"Lot --> Split(X) { 6: A | 4.0000000001: B }"}), 10, 1, 1));
}

TEST(Derivation, ExpressionAndOperationFailures) {
  struct Case {
    std::string rule;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Lot --> Extrude(0) X", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> Extrude(1 - 2) X", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> Size(1, 0 - 1, 1) X", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> Extrude(pow(10, 400)) X",
       "Expression evaluation failed: expression produced a non-finite value: pow(10, 400)"},
      {"Lot --> Extrude(2 / (scope.x - 4)) X",
       "Expression evaluation failed: division by zero: 2 / (scope.x - 4)"},
      {"Lot --> Extrude(5 % 0) X", "Expression evaluation failed: remainder by zero: 5 % 0"},
      {"Lot --> Extrude(sqrt(0 - 4)) X",
       "Expression evaluation failed: sqrt of negative value -4: sqrt(0 - 4)"},
      {"Lot --> Extrude(clamp(1, 3, 2)) X",
       "Expression evaluation failed: clamp bounds are inverted (3 > 2): clamp(1, 3, 2)"},
      {"Lot --> Extrude(rand(9, 6)) X",
       "Expression evaluation failed: rand range is inverted (9 > 6): rand(9, 6)"},
      {"Lot --> Extrude(rand(0 - 1)) X",
       "Expression evaluation failed: rand range is inverted (0 > -1): rand(0 - 1)"},
      {"Lot --> Extrude(Height) X",
       "Unknown identifier 'Height' (not a parameter, attribute, or constant)"},
      {"Lot --> Storey(1, 2)",
       "Rule call arity mismatch: rule `Storey` expects 1 argument(s), got 2"},
      {"Lot --> ShapeL(4, 0) { Shape: A }", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> ShapeL(6, 2) { Shape: A }", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> Roof(Gable, height=0) { Slope: A }", "Non-finite numeric value detected (NaN/Inf)"},
      {"Lot --> Roof(Gable, angle=90) { Slope: A }",
       "Roof angle must be in (0\u00B0, 90\u00B0): got 90"},
      {"Lot --> Roof(Gable, angle=0 - 5) { Slope: A }",
       "Roof angle must be in (0\u00B0, 90\u00B0): got -5"},
      {"Lot --> Lot", "Derivation depth limit 64 exceeded"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(derive_failure(grammar_of({c.rule, "Storey(h) --> Extrude(h) I(\"s\")"}), 4, 3, 6),
              c.message)
        << c.rule;
  }
}

TEST(Derivation, GuardsWeightsAndValues) {
  // A NaN guard counts as true; a false one falls through to `else:`.
  auto nan = derive_box(
      grammar_of({"Lot --> when (pow(10, 400) - pow(10, 400)): I(\"nan\") | else: I(\"no\")"}), 1,
      1, 1);
  ASSERT_TRUE(nan);
  EXPECT_EQ(nan->at(0).label, "nan");
  auto guards = derive_box(grammar_of({
                               "attr Wide = 12",
                               "Lot --> when (scope.x > Wide && depth == 0): I(\"wide\") | "
                               "when (scope.x > 5 || 1 / 0): I(\"mid\") | else: I(\"narrow\")",
                           }),
                           8, 1, 1);
  ASSERT_TRUE(guards);
  EXPECT_EQ(guards->at(0).label, "mid");  // || stops before dividing by zero
  // No guard true and no `else:`: the shape is gone.
  auto gone = derive_box(grammar_of({"Lot --> when (0): I(\"x\")"}), 1, 1, 1);
  ASSERT_TRUE(gone);
  EXPECT_TRUE(gone->empty());

  // Weighted choices come from the shape's stream: both ways turn up over seeds, and the same
  // seed always gives the same choice.
  int heads = 0;
  for (std::uint64_t seed = 0; seed < 64; ++seed) {
    const Grammar g = grammar_of({"Lot --> 50% I(\"h\") | else: I(\"t\")"}, seed);
    auto first = derive_box(g, 1, 1, 1);
    auto second = derive_box(g, 1, 1, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->at(0).label, second->at(0).label);
    heads += first->at(0).label == "h";
  }
  EXPECT_GT(heads, 10);
  EXPECT_LT(heads, 54);

  // Parameters, attributes, constants and the built-in values; a later declaration of a
  // name replaces the value; arguments see the calling shape (4 m wide, not its 2 m slice).
  auto values = derive_box(grammar_of({
                               "const Storey = 3",
                               "attr Storey = 3.5",
                               "Lot --> Split(X) { ~1: Floors(2) | ~1: Floors(scope.x) }",
                               "Floors(n) --> Size(n * Storey, depth, split.i) I(\"f\")",
                           }),
                           4, 0, 4);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->at(0).scope.size, (Vec3{7, 1, 0}));
  EXPECT_EQ(values->at(1).scope.size, (Vec3{14, 1, 1}));
}

TEST(Derivation, OperationsMoveAndSizeTheScope) {
  // Size keeps the corner, Center centres on the extent the rule began with.
  auto centred = derive_box(
      grammar_of({"Lot --> Size(scope.x - 2, 0, scope.z - 4) Center(XZ) Extrude(5) I(\"m\")"}), 15,
      0, 18);
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->at(0).scope.position, (Vec3{1, 0, 2}));
  EXPECT_EQ(centred->at(0).scope.size, (Vec3{13, 5, 14}));

  // A turned scope moves along its own axes.
  Grammar turned = grammar_of({"Lot --> Size(2, 1, 2) Center(X) I(\"m\")"});
  auto rotated = derive(turned, "Lot", Scope{rotation_about_y(std::acos(-1.0) / 2), {}, {6, 1, 2}});
  ASSERT_TRUE(rotated);
  const Vec3 p = rotated->at(0).scope.position;
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.z, -2, 1e-12);

  // Extrude gives a face depth instead of height.
  auto face = derive_box(grammar_of({"Lot --> Extrude(0.3) I(\"f\")"}), 4, 3, 0);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->at(0).scope.size, (Vec3{4, 3, 0.3}));

  // ShapeL: the front range and the wing to Shape, the rest to Remainder (or the catch-all).
  auto l_plan =
      derive_box(grammar_of({"Lot --> ShapeL(8, 5) { Shape: Wing | _: Rest }"}), 14, 0, 14);
  ASSERT_TRUE(l_plan);
  ASSERT_EQ(l_plan->size(), 3u);
  EXPECT_EQ(l_plan->at(0).label, "Wing");
  EXPECT_EQ(l_plan->at(0).scope.size, (Vec3{14, 0, 8}));
  EXPECT_EQ(l_plan->at(1).scope.position, (Vec3{0, 0, 8}));
  EXPECT_EQ(l_plan->at(1).scope.size, (Vec3{5, 0, 6}));
  EXPECT_EQ(l_plan->at(2).label, "Rest");
  EXPECT_EQ(l_plan->at(2).scope.position, (Vec3{5, 0, 8}));
  auto wing_only =
      derive_box(grammar_of({"Lot --> ShapeL(8, 5) { Shape: Wing | Remainder: NIL }"}), 14, 0, 14);
  ASSERT_TRUE(wing_only);
  EXPECT_EQ(wing_only->size(), 2u);

  // I labels at once even when a rule of that name exists.
  auto labelled = derive_box(grammar_of({"Lot --> I(\"Lot\")"}), 1, 1, 1);
  ASSERT_TRUE(labelled);
  EXPECT_EQ(labelled->at(0).label, "Lot");
}

TEST(Derivation, WorkIsBounded) {
  // Doubling every generation fills the queue long before the depth limit.
  EXPECT_EQ(derive_failure(grammar_of({"Lot --> Split(X) { ~1: Lot | ~1: Lot }"}), 1, 1, 1),
            "Scope capacity overflow");
  // No more than 100000 shapes wait in the queue, and no more than 100000 are finished.
  EXPECT_EQ(
      derive_failure(grammar_of({"Lot --> Split(X) { { 1: A }* }", "A --> Split(Z) { { 1: B }* }"}),
                     4000, 1, 40),
      "Scope capacity overflow");
  EXPECT_EQ(derive_failure(grammar_of({"Lot --> Split(X) { { 1: A }* }",
                                       "A --> Split(Z) { { 1: I(\"b\") }* }"}),
                           4000, 1, 40),
            "Scope capacity overflow");
  // A wide generation that only ever makes one shape each keeps the queue small, but stops
  // once a million shapes have been made, well before the depth limit.
  EXPECT_EQ(derive_failure(grammar_of({"Lot --> Split(X) { { 1: A }* }",
                                       "A --> Split(Z) { { 1: B }* }", "B --> B"}),
                           4000, 1, 20),
            "Scope capacity overflow");
}

}  // namespace
}  // namespace korvane::buildings
