// The table model: each encoding's buffers as the C data interface hands them over, empty
// tables with their whole schema, the assembly's refusals and the 32-bit offset limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clipgt/arrow_walk.hpp"
#include "clipgt/layer_table.hpp"

namespace korvane::clipgt {
namespace {

using core::Point3;
using namespace testing;

// Unwraps a result the test expects to succeed. EXPECT_TRUE records a failure and lets the test
// run on. The message is streamed only when the check fails, so error() is not asked of a
// successful result.
template <class T>
T ok(support::Result<T, ClipGtError> result) {
  EXPECT_TRUE(result.ok()) << result.error().message();
  return std::move(result).value();
}

// One group of every encoding, its rows given column by column.
LayerTable every_encoding(std::vector<std::string> texts, std::vector<std::int64_t> integers,
                          std::vector<Point3> points, std::vector<Quaternion> quaternions,
                          std::vector<std::vector<Point3>> point_lists,
                          std::vector<std::vector<std::string>> text_lists) {
  // The names and the order of the append_column calls fix the schema text in kEverySchema and the
  // child numbers the tests use: text is child 0, point_list child 4, text_list child 5. Changing
  // one means changing all three.
  ColumnGroup group{"all", {}};
  append_column(group, "text", ok(text_column(texts)));
  append_column(group, "int64", int64_column(std::move(integers)));
  append_column(group, "point", point_column(points));
  append_column(group, "quaternion", quaternion_column(quaternions));
  append_column(group, "point_list", ok(point_list_column(point_lists)));
  append_column(group, "text_list", ok(text_list_column(text_lists)));
  ColumnGroup second{"second", {}};
  // The second group takes its row count from texts, so it agrees with the first for any input,
  // zero rows included. The other arguments must have as many rows as texts, or the assembly
  // refuses the table and ok() reports it.
  append_column(second, "int64", int64_column(std::vector<std::int64_t>(texts.size(), 7)));
  return ok(assemble_layer_table("layer", {std::move(group), std::move(second)}));
}

// Written with the format strings of the Arrow C data interface: +s is a struct, u a UTF-8 string
// with 32-bit offsets, l a signed 64-bit integer. Both groups are structs inside the struct that
// stands for the whole batch.
const std::string kEverySchema = "+s{all:+s{text:u,int64:l,point:" + kPoint + ",quaternion:" +
                                 kQuaternion + ",point_list:" + kPointList +
                                 ",text_list:" + kTextList + "},second:+s{int64:l}}";

// Three rows with an empty text and empty lists in the middle, so a repeated offset has to appear.
// 9'000'000'000 does not fit 32 bits and would show a narrowed integer column.
TEST(ClipGtLayerTable, EncodingsAsExported) {
  const LayerTable table = every_encoding(
      {"ab", "", "\u00e9"}, {-1, 0, 9'000'000'000}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
      {{0, 0, 0, 1}, {0.5, 0.5, 0.5, 0.5}, {1, 0, 0, 0}},
      {{{1, 1, 1}}, {}, {{2, 2, 2}, {3, 3, 3}}}, {{"a", "bc"}, {}, {"d"}});
  EXPECT_EQ(table.layer, "layer");
  EXPECT_EQ(table.rows, 3);
  Exported batch(table);
  EXPECT_EQ(schema_text(batch.schema), kEverySchema);
  EXPECT_EQ(batch.array.length, 3);
  check_array(batch.array, batch.schema);

  const ArrowArray& all = child(batch.array, 0);
  EXPECT_EQ(offsets(child(all, 0)), (std::vector<std::int32_t>{0, 2, 2, 4}));
  EXPECT_EQ(texts(child(all, 0)), (std::vector<std::string>{"ab", "", "\u00e9"}));
  EXPECT_EQ(int64s(child(all, 1)), (std::vector<std::int64_t>{-1, 0, 9'000'000'000}));
  EXPECT_EQ(points(child(all, 2)), (std::vector<Point3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
  // Child 3 of the quaternion is w, which is 1, 0.5 and 0 in the three rows. A swap of w with
  // another component shows here, as each of the others begins with 0.
  EXPECT_EQ(doubles(child(child(all, 3), 3)), (std::vector<double>{1, 0.5, 0}));
  // List offsets count whole points, not coordinates: rows of 1, 0 and 2 points give 0, 1, 1, 3.
  EXPECT_EQ(offsets(child(all, 4)), (std::vector<std::int32_t>{0, 1, 1, 3}));
  EXPECT_EQ(point_rows(child(all, 4)),
            (std::vector<std::vector<Point3>>{{{1, 1, 1}}, {}, {{2, 2, 2}, {3, 3, 3}}}));
  // A text list has two levels of offsets. The outer ones count texts per row (2, 0, 1), the inner
  // ones on the next line count bytes per text: "a", "bc" and "d" end at 1, 3 and 4.
  EXPECT_EQ(offsets(child(all, 5)), (std::vector<std::int32_t>{0, 2, 2, 3}));
  EXPECT_EQ(offsets(child(child(all, 5), 0)), (std::vector<std::int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(text_rows(child(all, 5)),
            (std::vector<std::vector<std::string>>{{"a", "bc"}, {}, {"d"}}));
}

TEST(ClipGtLayerTable, EmptyTableKeepsItsSchema) {
  const LayerTable table = every_encoding({}, {}, {}, {}, {}, {});
  EXPECT_EQ(table.rows, 0);
  Exported batch(table);
  EXPECT_EQ(schema_text(batch.schema), kEverySchema);
  EXPECT_EQ(batch.array.length, 0);
  check_array(batch.array, batch.schema);
  const ArrowArray& all = child(batch.array, 0);
  // An offsets buffer has one entry more than there are rows, so zero rows still need a single 0.
  // A consumer that reads the first offset must find it.
  EXPECT_EQ(offsets(child(all, 0)), std::vector<std::int32_t>{0});
  EXPECT_EQ(offsets(child(all, 4)), std::vector<std::int32_t>{0});
  EXPECT_EQ(child(child(all, 4), 0).length, 0);
}

// The order of steps is the test: export, destroy the table, move a child out, release the parent,
// and only then read the child. The text survives only if the exported arrays keep their buffers
// alive without the table or the parent.
TEST(ClipGtLayerTable, ExportedArraysOwnTheirBuffers) {
  auto table = std::make_unique<LayerTable>(
      every_encoding({"kept"}, {5}, {{1, 2, 3}}, {{}}, {{{4, 5, 6}}}, {{"w"}}));
  ArrowArray array{};
  support::export_arrow_array(table->batch, array);
  table.reset();
  // A consumer may move a child out and release the parent first.
  ArrowArray moved = *array.children[0]->children[0];
  // In the C data interface a null release marks a structure as already released or moved. Without
  // this line the parent would release the child too, and the copy in moved would point at freed
  // data and be released twice.
  array.children[0]->children[0]->release = nullptr;
  array.release(&array);
  EXPECT_EQ(array.release, nullptr);
  EXPECT_EQ(texts(moved), std::vector<std::string>{"kept"});
  moved.release(&moved);
  EXPECT_EQ(moved.release, nullptr);
}

// Two checks on row counts: between the groups of a layer, and between the columns of one group.
TEST(ClipGtLayerTable, AssemblyRefusals) {
  ColumnGroup key{"key", {}};
  append_column(key, "timestamp_micros", int64_column({0, 1, 2, 3}));
  ColumnGroup ego{"egomotion_estimate", {}};
  append_column(ego, "location", point_column({{}, {}, {}}));
  std::vector<ColumnGroup> groups;
  // The groups are copied in, since ego gets another column further down. key goes first, yet the
  // message lists egomotion_estimate first: the counts are given by name, not in group order.
  groups.push_back(key);
  groups.push_back(ego);
  auto refused = assemble_layer_table("egomotion_estimate", groups);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            ClipGtError::tables("egomotion_estimate's columns disagree on how many rows it has: "
                                "{\"egomotion_estimate\": 3, \"key\": 4}"));

  // append_column takes the shorter column without complaint; the mismatch comes out in
  // assemble_layer_table. The group's count is the 3 rows of location, its first column, so
  // orientation with 2 is the one named.
  append_column(ego, "orientation", quaternion_column({{}, {}}));
  auto uneven = assemble_layer_table("egomotion_estimate", {ego});
  ASSERT_FALSE(uneven.ok());
  EXPECT_EQ(uneven.error().message(),
            "the ClipGT tables are malformed: egomotion_estimate: the column "
            "egomotion_estimate.orientation has 2 rows where its group has 3");

  // Groups without columns have no rows.
  const LayerTable empty = ok(assemble_layer_table("none", {ColumnGroup{"a", {}}}));
  EXPECT_EQ(empty.rows, 0);
}

TEST(ClipGtLayerTable, OffsetLimit) {
  const std::vector<std::vector<Point3>> five_points = {{{}, {}}, {{}, {}, {}}};
  // The limit is a parameter so that small inputs can reach it, and it is inclusive. Rows of 2 and
  // 3 points make 5, which passes at 5 and is refused at 4: the sum over all rows counts, not the
  // longest row.
  EXPECT_TRUE(point_list_column(five_points, 5).ok());
  EXPECT_EQ(point_list_column(five_points, 4).error(),
            ClipGtError::tables("a point list column holds more than 4 points in all its rows, "
                                "past what its 32-bit offsets reach"));
  EXPECT_TRUE(text_column({"ab", "cd"}, 4).ok());
  EXPECT_EQ(text_column({"ab", "cde"}, 4).error().text,
            "a text column holds more than 4 bytes in all its rows, past what its 32-bit "
            "offsets reach");
  // Three texts of one byte each pass the limit of 2 both as texts and as bytes; the error names
  // the texts. The next check has one text of three bytes, so only the byte count is over.
  EXPECT_EQ(text_list_column({{"a", "b", "c"}}, 2).error().text,
            "a text list column holds more than 2 texts in all its rows, past what its 32-bit "
            "offsets reach");
  EXPECT_EQ(text_list_column({{"abc"}}, 2).error().text,
            "a text list column holds more than 2 bytes in all its rows, past what its 32-bit "
            "offsets reach");
}


// A float that is not finite, in any column and row of a table, refuses it: the first by
// column, then by row, named by its row's key and the map elements the trace links to it.
TEST(ClipGtLayerTable, ANumberThatIsNotFiniteRefusesTheLayer) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  trace::ExportTrace trace;
  // The keys are the layer's name and a row number. Row 0 gets no link, so its error has no "(of
  // ...)" part. Row 2 is linked from lane/b twice, once for an attribute, and the sentence must
  // name that lane once.
  trace.link(core::LaneId("lane/a"), "layer:1", trace::LinkRel::Exact);
  trace.link(core::LaneId("lane/b"), "layer:2", trace::LinkRel::Merged);
  trace.link(core::LaneId("lane/c"), "layer:2", trace::LinkRel::Merged);
  trace.link(core::LaneId("lane/b"), "layer:2", trace::LinkRel::Merged, "left_boundary");
  struct Rows {
    std::vector<Point3> points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    std::vector<Quaternion> quaternions{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // Row 1 empty: an item is taken to its row past it.
    std::vector<std::vector<Point3>> lists{{{1, 1, 1}}, {}, {{2, 2, 2}, {3, 3, 3}}};
  };
  // Builds the whole table anew from one Rows value. Each column has three rows, as the assembly
  // demands.
  const auto table = [](const Rows& rows) {
    return every_encoding({"a", "b", "c"}, {1, 2, 3}, rows.points, rows.quaternions, rows.lists,
                          {{}, {}, {}});
  };
  // The unspoiled rows must pass, so a refusal further down can come only from the value that was
  // spoiled.
  EXPECT_TRUE(layer_numbers_finite(table(Rows{}), trace));
  // In the first case the bad number is the third point of the flat child array, item 2. With
  // offsets 0, 1, 1, 3 it falls in the range 1 to 3, which is row 2; counting one row per item
  // around the empty row would go wrong.
  const struct {
    // A plain function pointer takes only lambdas without captures, so NaN and infinity are passed
    // in as arguments.
    void (*spoil)(Rows&, double, double);
    const char* element;
    const char* column;
    const char* sentence;
  } cases[] = {
      {[](Rows& r, double, double i) { r.lists[2][1].y = i; }, "layer:2", "all.point_list.y",
       "the ClipGT layer layer cannot be written: row 2 (of lane/b, lane/c) has the "
       "all.point_list.y inf, and every number of the clip must be finite"},
      // Columns before rows: the point's, though a later row; then the quaternion's.
      {[](Rows& r, double n, double i) {
         // Three columns are spoiled at once, in the reverse of their order in the table, so
         // neither the order of the assignments nor the lowest row can explain the answer.
         r.lists[0][0].x = n;
         r.quaternions[0].w = n;
         r.points[1].z = -i;
       },
       "layer:1", "all.point.z",
       "the ClipGT layer layer cannot be written: row 1 (of lane/a) has the all.point.z -inf, "
       "and every number of the clip must be finite"},
      {[](Rows& r, double n, double) { r.quaternions[0].w = n; }, "layer:0", "all.quaternion.w",
       "the ClipGT layer layer cannot be written: row 0 has the all.quaternion.w NaN, and "
       "every number of the clip must be finite"},
  };
  for (const auto& c : cases) {
    // Fresh rows for each case, so that no spoiled value carries over to the next.
    Rows rows;
    c.spoil(rows, nan, inf);
    const auto checked = layer_numbers_finite(table(rows), trace);
    ASSERT_FALSE(checked) << c.sentence;
    const exports::ExportError error = checked.error();
    EXPECT_EQ(error.kind, exports::ExportError::Kind::Unrepresentable);
    EXPECT_EQ(error.element, c.element);
    EXPECT_EQ(error.attribute, c.column);
    EXPECT_EQ(error.message(), c.sentence);
  }
}

}  // namespace
}  // namespace korvane::clipgt
