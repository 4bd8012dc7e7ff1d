// The table model of the ClipGT layers: columns built from plain lists as Arrow arrays
// (support/arrow/arrow_column.hpp), gathered into column groups that become a layer's
// top-level struct columns, and assembled into one layer table with its checks.
//
//   ColumnGroup group{"lane"};
//   append_column(group, "left_rail", left);        // left: point_list_column(rows)
//   append_column(group, "right_rail", right);
//   KORVANE_TRY_ASSIGN(LayerTable lane, assemble_layer_table("lane", {std::move(group)}));
//
// Encodings: text "u", int64 "l", point {x, y, z} of "g", quaternion {x, y, z, w} of "g",
// point list "+l" of points, text list "+l" of texts; list items are named "item". Nothing
// is nullable and nothing has a validity bitmap.
//
// A clip's numbers are finite: before a layer goes to its file, its float columns are read
// once more, and a number that is not refuses the layer, naming the row and the map elements
// the trace links to it:
//
//   KORVANE_TRY(layer_numbers_finite(lane, trace));
//       // "the ClipGT layer lane cannot be written: row 3 (of lane/main_0_-1) has the
//       //  lane.left_rail.x NaN, and every number of the clip must be finite"
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/ego.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "support/arrow/arrow_column.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::clipgt {

using support::ArrowColumn;
using support::NamedColumn;

// A column group under construction: its name and its columns in order.
struct ColumnGroup {
  std::string name;
  std::vector<NamedColumn> columns;
};

// One layer: its name, its row count and its data as one struct array whose children are the
// layer's column groups (a record batch, as the C data interface hands one over).
struct LayerTable {
  std::string layer;
  std::int64_t rows = 0;
  ArrowColumn batch;
};

// Appends a non-nullable column named `name` after those already in the group.
ColumnGroup& append_column(ColumnGroup& group, std::string name, ArrowColumn column);

// The groups as one table. Refused as Tables: groups that disagree on their row count
// ("{layer}'s columns disagree on how many rows it has: {"a": 3, "b": 4}"), or a column whose
// length differs from its group's first column ("{layer}: ...").
support::Result<LayerTable, ClipGtError> assemble_layer_table(std::string_view layer,
                                                              std::vector<ColumnGroup> groups);

// The child names of the point and quaternion structs.
std::span<const std::string_view> xyz_fields();
std::span<const std::string_view> xyzw_fields();

// Column builders, one entry per row. Those with 32-bit offsets refuse, as Tables, a column
// whose items or bytes would pass `offset_limit` (kArrowOffsetLimit unless a test says less).
ArrowColumn int64_column(std::vector<std::int64_t> values);
ArrowColumn point_column(const std::vector<core::Point3>& points);
ArrowColumn quaternion_column(const std::vector<Quaternion>& quaternions);
support::Result<ArrowColumn, ClipGtError> text_column(
    const std::vector<std::string>& texts, std::int64_t offset_limit = support::kArrowOffsetLimit);
support::Result<ArrowColumn, ClipGtError> point_list_column(
    const std::vector<std::vector<core::Point3>>& rows,
    std::int64_t offset_limit = support::kArrowOffsetLimit);
support::Result<ArrowColumn, ClipGtError> text_list_column(
    const std::vector<std::vector<std::string>>& rows,
    std::int64_t offset_limit = support::kArrowOffsetLimit);

// A layer of one group named like it, holding one point list column, `location`.
support::Result<LayerTable, ClipGtError> location_layer(
    std::string_view layer, const std::vector<std::vector<core::Point3>>& rows);

// The curve's points at `step` (Curve::to_polyline); its failure is Geometry.
support::Result<std::vector<core::Point3>, ClipGtError> curve_points(const core::Curve& curve,
                                                                     double step);

// "{layer}:{row}", the reference of a row's trace links.
std::string row_key(std::string_view layer, std::size_t row);

// The table's first float that is not finite (columns in order, then rows), refused as the
// value a file cannot hold: the element is the row's key, the attribute the column's path
// ("lane.left_rail.x"), and the sentence names the map elements `trace` links to the row.
support::Result<void, ClipGtError> layer_numbers_finite(const LayerTable& table,
                                                        const trace::ExportTrace& trace);

}  // namespace korvane::clipgt
