#include "buildings/random.hpp"

#include <gtest/gtest.h>

#include "grammar_fixture.hpp"

namespace korvane::buildings {
namespace {

TEST(RandomStreams, PinnedSeedsAndOutputs) {
  const std::uint64_t start = start_seed(0);
  EXPECT_EQ(start, 0xe220a8397b1dcdafULL);
  Pcg64 generator(start);
  EXPECT_EQ(generator.next(), 0x5fcafa3f4f5912eeULL);
  EXPECT_EQ(generator.next(), 0x66ff191563510a25ULL);
  EXPECT_EQ(child_seed(start, 1), 0x7d91d4c3fe86f0deULL);
}

TEST(RandomStreams, RandDrawsTheShapesStreamInOrder) {
  using testing::derive_box;
  using testing::grammar_of;
  // Two draws of one shape: a + u (b - a) from its first two outputs.
  auto shapes =
      derive_box(grammar_of({"Lot --> Size(rand(6, 9), rand(6, 9), 1) I(\"x\")"}), 1, 1, 1);
  ASSERT_TRUE(shapes);
  EXPECT_EQ(shapes->at(0).scope.size.x, 7.122572823876948);
  EXPECT_EQ(shapes->at(0).scope.size.y, 7.206989958920484);

  // A child draws from its own stream, seeded from its line of descent; equal bounds do
  // not draw.
  auto child =
      derive_box(grammar_of({"Lot --> A", "A --> Size(rand(2, 2), rand(), 1) I(\"x\")"}), 1, 1, 1);
  ASSERT_TRUE(child);
  Pcg64 expected(child_seed(start_seed(0), 1));
  EXPECT_EQ(child->at(0).scope.size.x, 2);
  EXPECT_EQ(child->at(0).scope.size.y, expected.next_unit());

  // Another seed, another stream; the same seed, the same values.
  auto other = derive_box(grammar_of({"Lot --> Size(rand(6, 9), 1, 1) I(\"x\")"}, 7), 1, 1, 1);
  auto again = derive_box(grammar_of({"Lot --> Size(rand(6, 9), 1, 1) I(\"x\")"}, 7), 1, 1, 1);
  ASSERT_TRUE(other && again);
  EXPECT_NE(other->at(0).scope.size.x, shapes->at(0).scope.size.x);
  EXPECT_EQ(other->at(0).scope.size.x, again->at(0).scope.size.x);
}

TEST(RandomStreams, ChildIndicesCountNilSlicesAndDroppedPieces) {
  using testing::derive_box;
  using testing::grammar_of;
  // The third slice is the third child, whatever became of the first two.
  auto shapes = derive_box(grammar_of({"Lot --> Split(X) { 1: NIL | 1: I(\"kept\") | 1: A }",
                                       "A --> Size(rand(), 1, 1) I(\"a\")"}),
                           3, 1, 1);
  ASSERT_TRUE(shapes);
  ASSERT_EQ(shapes->size(), 2u);
  Pcg64 third(child_seed(start_seed(0), 3));
  EXPECT_EQ(shapes->at(1).scope.size.x, third.next_unit());
}

}  // namespace
}  // namespace korvane::buildings
