// The table model: each encoding's buffers as the C data interface hands them over, empty
// tables with their whole schema, the assembly's refusals and the 32-bit offset limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clipgt/arrow_walk.hpp"
#include "clipgt/layer_table.hpp"

namespace korvane::clipgt {
namespace {

using core::Point3;
using namespace testing;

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
  ColumnGroup group{"all", {}};
  append_column(group, "text", ok(text_column(texts)));
  append_column(group, "int64", int64_column(std::move(integers)));
  append_column(group, "point", point_column(points));
  append_column(group, "quaternion", quaternion_column(quaternions));
  append_column(group, "point_list", ok(point_list_column(point_lists)));
  append_column(group, "text_list", ok(text_list_column(text_lists)));
  ColumnGroup second{"second", {}};
  append_column(second, "int64", int64_column(std::vector<std::int64_t>(texts.size(), 7)));
  return ok(assemble_layer_table("layer", {std::move(group), std::move(second)}));
}

const std::string kEverySchema = "+s{all:+s{text:u,int64:l,point:" + kPoint + ",quaternion:" +
                                 kQuaternion + ",point_list:" + kPointList +
                                 ",text_list:" + kTextList + "},second:+s{int64:l}}";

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
  EXPECT_EQ(doubles(child(child(all, 3), 3)), (std::vector<double>{1, 0.5, 0}));
  EXPECT_EQ(offsets(child(all, 4)), (std::vector<std::int32_t>{0, 1, 1, 3}));
  EXPECT_EQ(point_rows(child(all, 4)),
            (std::vector<std::vector<Point3>>{{{1, 1, 1}}, {}, {{2, 2, 2}, {3, 3, 3}}}));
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
  EXPECT_EQ(offsets(child(all, 0)), std::vector<std::int32_t>{0});
  EXPECT_EQ(offsets(child(all, 4)), std::vector<std::int32_t>{0});
  EXPECT_EQ(child(child(all, 4), 0).length, 0);
}

TEST(ClipGtLayerTable, ExportedArraysOwnTheirBuffers) {
  auto table = std::make_unique<LayerTable>(
      every_encoding({"kept"}, {5}, {{1, 2, 3}}, {{}}, {{{4, 5, 6}}}, {{"w"}}));
  ArrowArray array{};
  support::export_arrow_array(table->batch, array);
  table.reset();
  // A consumer may move a child out and release the parent first.
  ArrowArray moved = *array.children[0]->children[0];
  array.children[0]->children[0]->release = nullptr;
  array.release(&array);
  EXPECT_EQ(array.release, nullptr);
  EXPECT_EQ(texts(moved), std::vector<std::string>{"kept"});
  moved.release(&moved);
  EXPECT_EQ(moved.release, nullptr);
}

TEST(ClipGtLayerTable, AssemblyRefusals) {
  ColumnGroup key{"key", {}};
  append_column(key, "timestamp_micros", int64_column({0, 1, 2, 3}));
  ColumnGroup ego{"egomotion_estimate", {}};
  append_column(ego, "location", point_column({{}, {}, {}}));
  std::vector<ColumnGroup> groups;
  groups.push_back(key);
  groups.push_back(ego);
  auto refused = assemble_layer_table("egomotion_estimate", groups);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            ClipGtError::tables("egomotion_estimate's columns disagree on how many rows it has: "
                                "{\"egomotion_estimate\": 3, \"key\": 4}"));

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
  EXPECT_TRUE(point_list_column(five_points, 5).ok());
  EXPECT_EQ(point_list_column(five_points, 4).error(),
            ClipGtError::tables("a point list column holds more than 4 points in all its rows, "
                                "past what its 32-bit offsets reach"));
  EXPECT_TRUE(text_column({"ab", "cd"}, 4).ok());
  EXPECT_EQ(text_column({"ab", "cde"}, 4).error().text,
            "a text column holds more than 4 bytes in all its rows, past what its 32-bit "
            "offsets reach");
  EXPECT_EQ(text_list_column({{"a", "b", "c"}}, 2).error().text,
            "a text list column holds more than 2 texts in all its rows, past what its 32-bit "
            "offsets reach");
  EXPECT_EQ(text_list_column({{"abc"}}, 2).error().text,
            "a text list column holds more than 2 bytes in all its rows, past what its 32-bit "
            "offsets reach");
}

}  // namespace
}  // namespace korvane::clipgt
