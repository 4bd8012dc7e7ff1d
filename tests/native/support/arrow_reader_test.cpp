// Arrow arrays read back: our own exported columns, hand-built arrays with offsets at every
// level, validity bitmaps and 64-bit offsets, and the arrays the checks refuse.
#include "support/arrow/arrow_reader.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/arrow/arrow_column.hpp"
#include "support/arrow_hand.hpp"

namespace korvane::support {
namespace {

using fixtures::bitmap;
using fixtures::bytes_of;
using fixtures::HandArray;
using fixtures::HandExport;
using fixtures::kNoBuffer;

// Returns a value, so it can't use gtest's ASSERT macros, which need a void function; a refusal is
// recorded with its message through ADD_FAILURE instead. The caller's HandExport must outlive the
// batch, because the buffers, names and release counter all live in it.
ArrowBatch take_or_fail(HandExport& exported) {
  auto batch = ArrowBatch::take(exported.schema, exported.array);
  if (!batch) ADD_FAILURE() << batch.error().message();
  return std::move(batch).value();
}

// Row numbers start at the view's own first row, so the result shows whether the offsets of the
// array and its parents were applied. Nulls are not looked at.
std::vector<double> floats(const ArrowView& view) {
  std::vector<double> out;
  for (std::int64_t i = 0; i < view.length(); ++i) out.push_back(view.float64(i));
  return out;
}

std::vector<std::string> texts(const ArrowView& view) {
  std::vector<std::string> out;
  for (std::int64_t i = 0; i < view.length(); ++i) {
    // A null row is written as "<null>" so that it can't be mistaken for an empty text, which
    // comes out as "". The text is copied into a string of its own.
    out.push_back(view.is_null(i) ? "<null>" : std::string(view.text(i)));
  }
  return out;
}

// The sense is the reverse of bitmap(): there 1 marks a valid element, here 1 marks a null one.
std::vector<int> nulls(const ArrowView& view) {
  std::vector<int> out;
  for (std::int64_t i = 0; i < view.length(); ++i) out.push_back(view.is_null(i) ? 1 : 0);
  return out;
}

// Each row's items as "begin-end".
std::vector<std::string> ranges(const ArrowView& list) {
  std::vector<std::string> out;
  for (std::int64_t i = 0; i < list.length(); ++i) {
    // The pair indexes the list's values() view, end excluded, so an empty row starting at item 2
    // reads "2-2".
    const auto [begin, end] = list.list_range(i);
    out.push_back(std::to_string(begin) + "-" + std::to_string(end));
  }
  return out;
}

HandArray float64(std::string name, std::vector<double> values, std::int64_t offset = 0) {
  // The values include those the offset skips: six values with an offset of 1 give a length of 5.
  const auto length = static_cast<std::int64_t>(values.size()) - offset;
  return {"g", std::move(name), length, offset, 0, {kNoBuffer, bytes_of(values)}, {}};
}

TEST(ArrowReader, OurOwnColumnsReadBack) {
  // The columns are nested as batch, lane, rail, item and then x or y, so that reading back passes
  // through structs and a list in turn.
  const ArrowColumn point = struct_column(
      3, {{"x", float64_column({1, 2, 3})}, {"y", float64_column({4, 5, 6})}});
  const ArrowColumn rail = list_column({0, 2, 2, 3}, point);
  // The texts end at bytes 5, 5 and 11, giving "WHITE", an empty text and "DASHED". The list
  // offsets put the first in row 0, the next two in row 1 and none in row 2.
  const ArrowColumn names = list_column({0, 1, 3, 3}, utf8_column({0, 5, 5, 11}, "WHITEDASHED"));
  const ArrowColumn batch_column =
      struct_column(3, {{"lane", struct_column(3, {{"rail", rail}, {"names", names},
                                                   {"id", int64_column_of({7, 8, 9})}})}});
  ArrowSchema schema;
  ArrowArray array;
  export_arrow_schema(batch_column, "", schema);
  export_arrow_array(batch_column, array);
  auto batch = ArrowBatch::take(schema, array);
  ASSERT_TRUE(batch.ok()) << batch.error().message();
  // Taking the batch moves both structures out, and a null release marks the sources as moved
  // from. The test therefore has nothing to release itself.
  EXPECT_EQ(schema.release, nullptr);
  EXPECT_EQ(array.release, nullptr);

  const ArrowView root = batch->root();
  EXPECT_EQ(root.type(), ArrowType::Struct);
  EXPECT_EQ(root.length(), 3);
  const ArrowView lane = *root.field("lane");
  EXPECT_EQ(lane.name(), "lane");
  EXPECT_EQ(lane.child_count(), 3);
  // The lookup covers direct children only: "x" exists, but further down, under the items of
  // "rail".
  EXPECT_FALSE(lane.field("x"));
  EXPECT_EQ(lane.field("id")->type(), ArrowType::Other);

  const ArrowView rails = *lane.field("rail");
  EXPECT_EQ(rails.type(), ArrowType::List);
  EXPECT_EQ(ranges(rails), (std::vector<std::string>{"0-2", "2-2", "2-3"}));
  // No name was given for the list's items; "item" is what the export supplies.
  EXPECT_EQ(rails.values().name(), "item");
  // The values view runs over the items of all rows together, so the three y values come back flat
  // and not split by row.
  EXPECT_EQ(floats(*rails.values().field("y")), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(nulls(rails), (std::vector<int>{0, 0, 0}));

  const ArrowView texts_list = *lane.field("names");
  EXPECT_EQ(ranges(texts_list), (std::vector<std::string>{"0-1", "1-3", "3-3"}));
  EXPECT_EQ(texts(texts_list.values()), (std::vector<std::string>{"WHITE", "", "DASHED"}));
}

TEST(ArrowReader, OffsetsAtEveryLevelBitmapsAndWideOffsets) {
  // Rows 1 to 3 of a struct whose children begin one further on still.
  const HandArray x = float64("x", {0, 0, 10, 20, 30, 40}, 1);
  // The struct's offset and the array's own add up, so struct row 0 is element 2 here. Its offsets
  // 1 and 3 cut "bb" out of "abbccc", element 3 is null in the bitmap, and element 4 runs from 3
  // to 6, "ccc".
  const HandArray label{"U", "label", 4, 1, 1, {bitmap({1, 1, 1, 0, 1}),
                        bytes_of<std::int64_t>({0, 0, 1, 3, 3, 6}), std::string("abbccc")}, {}};
  // A list of three rows from its second on (the struct's offset), with a null row; items from
  // a struct array with an offset of its own.
  const HandArray item{"+s", "item", 4, 1, 0, {kNoBuffer}, {float64("x", {9, 1, 2, 3, 4})}};
  // This array has no offset of its own, so only the struct's 1 applies: rows 0 to 2 are elements
  // 1 to 3, with ranges 0-2, 2-2 and 2-3. The null is element 2, hence row 1.
  const HandArray rail{"+L", "rail", 4, 0, 1, {bitmap({1, 1, 0, 1}),
                       bytes_of<std::int64_t>({0, 0, 2, 2, 3})}, {item}};
  // With an offset of 1 and three rows, the struct needs at least four values from each child; the
  // children have lengths of 5, 4 and 4.
  const HandArray root{"+s", "", 3, 1, 0, {kNoBuffer}, {x, label, rail}};
  HandExport exported(root);
  {
    const ArrowBatch batch = take_or_fail(exported);
    const ArrowView view = batch.root();
    // Struct offset 1 plus the child's offset 1 skips two stored values, so reading starts at 10;
    // the final 40 lies past the third row.
    EXPECT_EQ(floats(*view.field("x")), (std::vector<double>{10, 20, 30}));
    const ArrowView labels = *view.field("label");
    EXPECT_EQ(labels.type(), ArrowType::LargeUtf8);
    EXPECT_EQ(texts(labels), (std::vector<std::string>{"bb", "<null>", "ccc"}));
    const ArrowView rails = *view.field("rail");
    EXPECT_EQ(nulls(rails), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(ranges(rails), (std::vector<std::string>{"0-2", "2-2", "2-3"}));
    // List ranges count from the item struct's offset, not from its buffer: item 0 is the stored
    // value 1, and the 9 before it is skipped.
    EXPECT_EQ(floats(*rails.values().field("x")), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(exported.releases(), 0);
    // The views copied out keep nothing alive: the batch's last copy releases it.
    const ArrowBatch copy = batch;
    (void)copy;
  }
  // Two means one release for the schema and one for the array, so the second copy of the batch
  // did not release them again.
  EXPECT_EQ(exported.releases(), 2);
}

// A well-formed batch of one of each type, and ways of breaking it.
HandArray text_column() {
  // Format "u" has 32-bit offsets: 0, 2 and 3 cut "abc" into "ab" and "c". The refusal cases each
  // spoil a copy of this column.
  return {"u", "text", 2, 0, 0, {kNoBuffer, bytes_of<std::int32_t>({0, 2, 3}), std::string("abc")},
          {}};
}
// The row count is one less than the number of offsets, so at least one offset is needed. The
// offsets are not checked against `items`, which lets a caller make lists that run past their
// values.
HandArray list_column_of(std::vector<std::int32_t> offsets, std::int64_t items) {
  std::vector<double> values(static_cast<std::size_t>(items), 1.0);
  return {"+l", "list", static_cast<std::int64_t>(offsets.size()) - 1, 0, 0,
          {kNoBuffer, bytes_of(offsets)}, {float64("item", values)}};
}
// The root has no name, so the paths in the expected messages start at the column, as in "list:
// ...". The columns made above have two rows, matching the default.
HandArray batch_of(std::vector<HandArray> columns, std::int64_t rows = 2) {
  return {"+s", "", rows, 0, 0, {kNoBuffer}, std::move(columns)};
}

struct Refusal {
  std::string what;
  HandArray batch;
  std::string message;
};

TEST(ArrowReader, RefusesArraysThatRunPastWhatTheyIndex) {
  // The struct at depth 65 (the batch's columns being at depth 1) is refused.
  HandArray nested = float64("x", {1, 2});
  // With the limit at 64 this wraps x in 66 structs, so the one at depth 65 still has a struct and
  // x beneath it.
  for (int i = 0; i < kArrowMaxDepth + 2; ++i) nested = {"+s", "s", 2, 0, 0, {kNoBuffer}, {nested}};
  // One "s" plus 64 times ".s" names 65 levels, the path of the struct at which the check stops.
  std::string deep_path = "s";
  for (int i = 1; i <= kArrowMaxDepth; ++i) deep_path += ".s";
  // Dropping the last buffer lowers the buffer count to 2, whereas no_offsets and no_bytes keep a
  // count of 3 and have a null pointer in one place. These are different refusals with different
  // messages.
  HandArray wrong_buffers = text_column();
  wrong_buffers.buffers.pop_back();
  HandArray no_offsets = text_column();
  no_offsets.buffers[1] = kNoBuffer;
  HandArray no_bytes = text_column();
  no_bytes.buffers[2] = kNoBuffer;
  HandArray unmarked_nulls = float64("x", {1, 2});
  unmarked_nulls.null_count = 1;
  HandArray short_child = float64("x", {1, 2});
  HandArray far_child = float64("x", {1, 2});
  // Adding the length of 2 to this offset would overflow a signed 64-bit integer, so the range has
  // to be refused without computing that sum.
  far_child.offset = std::numeric_limits<std::int64_t>::max();
  HandArray negative = float64("x", {1, 2});
  negative.length = -1;
  HandArray childless_list = list_column_of({0, 1, 1}, 1);
  childless_list.children.clear();

  // The numbers in the messages come from the data. Offsets {0, 2, 5} over 4 items report the 5;
  // offsets {0, 3, 2} fall within element 1, which would begin at 3 and end at 2.
  const std::vector<Refusal> refusals = {
      {"a list's last offset past its items", batch_of({list_column_of({0, 2, 5}, 4)}),
       "list: an offset of 5 runs past the 4 values"},
      {"a list's offsets falling", batch_of({list_column_of({0, 3, 2}, 4)}),
       "list: the offsets fall from 3 to 2 at element 1"},
      {"a negative first offset", batch_of({list_column_of({-1, 0, 1}, 4)}),
       "list: a negative offset, -1"},
      {"a text's offsets falling",
       batch_of({{"u", "text", 2, 0, 0, {kNoBuffer, bytes_of<std::int32_t>({0, 2, 1}),
                                         std::string("ab")}, {}}}),
       "text: the offsets fall from 2 to 1 at element 1"},
      {"a struct's child shorter than the struct", batch_of({short_child}, 3),
       "x: the array holds 2 values where 3 are needed"},
      {"a child's offset beyond any index", batch_of({far_child}),
       "x: a length or offset too large to index"},
      {"a negative length", batch_of({negative}), "x: a negative length, offset or null count"},
      {"a buffer too few", batch_of({wrong_buffers}),
       "text: 2 buffers where the format \"u\" has 3"},
      {"no offsets", batch_of({no_offsets}), "text: the offsets are missing"},
      {"no text bytes", batch_of({no_bytes}), "text: the text bytes are missing"},
      {"nulls without a bitmap", batch_of({unmarked_nulls}), "x: 1 null and no validity bitmap"},
      {"a list without its items", batch_of({childless_list}),
       "list: 0 child arrays and 0 child fields where 1 is wanted"},
      {"nesting too deep", batch_of({nested}), deep_path + ": nested deeper than 64 levels"},
  };
  for (const Refusal& refusal : refusals) {
    // Built anew for every case, so the release counter starts at 0 each time.
    HandExport exported(refusal.batch);
    auto batch = ArrowBatch::take(exported.schema, exported.array);
    ASSERT_FALSE(batch.ok()) << refusal.what;
    EXPECT_EQ(batch.error().message(), refusal.message) << refusal.what;
    // A refused batch is released at once.
    EXPECT_EQ(exported.releases(), 2) << refusal.what;
  }
}

TEST(ArrowReader, OtherTypesAreNeitherReadNorChecked) {
  // A negative length and no buffers would be refused in a type the reader knows. As format "l"
  // reads as Other, the array is let through and the batch is still taken.
  HandArray odd{"l", "id", -5, 0, 0, {}, {}};
  HandArray map{"+m", "map", 2, 0, 0, {kNoBuffer, kNoBuffer}, {float64("x", {1})}};
  HandExport exported(batch_of({odd, map, text_column()}));
  const ArrowBatch batch = take_or_fail(exported);
  EXPECT_EQ(batch.root().field("id")->type(), ArrowType::Other);
  EXPECT_EQ(batch.root().field("map")->type(), ArrowType::Other);
  // The map was given one child, but an Other view reports none, so nothing below an unchecked
  // array can be reached.
  EXPECT_EQ(batch.root().field("map")->child_count(), 0);
  EXPECT_EQ(texts(*batch.root().field("text")), (std::vector<std::string>{"ab", "c"}));
}

TEST(ArrowReader, RefusesWhatWasReleasedAlready) {
  HandExport exported(batch_of({text_column()}));
  // This counts one release and sets the array's release to null, while the schema is still live.
  exported.array.release(&exported.array);
  auto batch = ArrowBatch::take(exported.schema, exported.array);
  ASSERT_FALSE(batch.ok());
  EXPECT_EQ(batch.error().message(), "the batch has been released already");
  // The second release is the schema's: refusing the batch still releases the half that was live
  // and leaves the released array alone, whose release pointer is now null.
  EXPECT_EQ(exported.releases(), 2);
}

}  // namespace
}  // namespace korvane::support
