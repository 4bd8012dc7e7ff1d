/*
 * Turns plain row lists into Arrow columns, gathers them into named groups and closes the groups
 * into one struct array. The list and text builders share one path: sizes per row become checked
 * 32-bit offsets, then the items are flattened in the same order, so that offsets and items agree.
 * Assembly compares lengths first and only then moves the columns into the batch. The finite check
 * runs on the finished batch: it reads the buffers back, takes a bad float up through the list
 * offsets to its row, and asks the trace which elements that row came from.
 */
#include "clipgt/layer_table.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::clipgt {

namespace {

using support::fail;
using support::format;

// Static storage, so the spans that xyz_fields and xyzw_fields hand out stay valid after the call.
constexpr std::string_view kXyz[] = {"x", "y", "z"};
constexpr std::string_view kXyzw[] = {"x", "y", "z", "w"};

// The rows' offsets, refused past the limit. `what` names the items: "bytes", "points".
support::Result<std::vector<std::int32_t>, ClipGtError> offsets_of(
    const std::vector<std::size_t>& counts, std::int64_t limit, std::string_view column,
    std::string_view what) {
  // Entry i is where row i starts and entry i + 1 where it ends: counts 2, 0, 3 give 0, 2, 2, 5,
  // the empty row repeating its start. Without rows the list is still a single 0, so callers may
  // read back() unchecked.
  std::vector<std::int32_t> offsets;
  offsets.reserve(counts.size() + 1);
  offsets.push_back(0);
  std::int64_t total = 0;
  for (const std::size_t count : counts) {
    // Summed in 64 bits and compared before the narrowing below, so a total past the limit never
    // reaches the 32-bit cast. A total equal to the limit passes: a limit of 5 takes counts 2 and
    // 3.
    total += static_cast<std::int64_t>(count);
    if (total > limit) {
      return fail(ClipGtError::tables(format(
          "a {} column holds more than {} {} in all its rows, past what its 32-bit offsets "
          "reach",
          column, limit, what)));
    }
    offsets.push_back(static_cast<std::int32_t>(total));
  }
  return offsets;
}

// Pivots a list of structs into one float column per member. Names and members are paired by index
// alone, so `names` needs at least N entries in the members' order.
template <class T, std::size_t N>
ArrowColumn struct_of_doubles(const std::vector<T>& values,
                              std::span<const std::string_view> names,
                              const std::array<double T::*, N>& members) {
  std::vector<NamedColumn> children;
  for (std::size_t c = 0; c < N; ++c) {
    std::vector<double> column;
    column.reserve(values.size());
    for (const T& value : values) column.push_back(value.*members[c]);
    children.push_back(NamedColumn{std::string(names[c]), support::float64_column(std::move(column))});
  }
  return support::struct_column(static_cast<std::int64_t>(values.size()), std::move(children));
}

// Texts as one text array, refused past the limit as `column`'s.
support::Result<ArrowColumn, ClipGtError> utf8_of(const std::vector<const std::string*>& texts,
                                                  std::int64_t limit, std::string_view column) {
  // Sizes are in bytes, not characters, because a text array's offsets point into the joined
  // bytes.
  std::vector<std::size_t> sizes;
  sizes.reserve(texts.size());
  for (const std::string* text : texts) sizes.push_back(text->size());
  KORVANE_TRY_ASSIGN(std::vector<std::int32_t> offsets, offsets_of(sizes, limit, column, "bytes"));
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(offsets.back()));
  // The pointed-to strings have to live until this loop ends; after it the column owns its own
  // bytes.
  for (const std::string* text : texts) bytes += *text;
  return support::utf8_column(std::move(offsets), std::move(bytes));
}

// A float of a table that is not finite: its column's path, its row, its value.
struct NonFinite {
  std::string column;
  // The row of the layer, not the position among the flattened list items.
  std::int64_t row = 0;
  double value = 0;
};

// The first float of `column` (named by `path`) that is not finite; `lists` holds the offsets
// of the lists it lies in, outermost first, by which an item's index is taken up to its row.
std::optional<NonFinite> first_non_finite(const ArrowColumn& column, const std::string& path,
                                          std::vector<std::span<const std::int32_t>>& lists) {
  // "g" is Arrow's format for 64-bit floats. These columns carry no validity bitmap, so the first
  // buffer already holds the values, or a list's offsets further down. A text or integer column
  // matches neither case and yields nothing.
  if (column.format == "g" && !column.buffers.empty()) {
    const std::span<const double> values(static_cast<const double*>(column.buffers[0].data),
                                         static_cast<std::size_t>(column.length));
    const auto found = std::find_if(values.begin(), values.end(),
                                    [](double v) { return !std::isfinite(v); });
    if (found == values.end()) return std::nullopt;
    auto index = static_cast<std::int32_t>(found - values.begin());
    // Innermost list first, each step turning an item's index into the index of the list that
    // holds it. With offsets 0, 2, 2, 5 and item 2, the first offset above 2 is the 5 at position
    // 3, and one less gives row 2. Searching for an offset not below the index would stop at the
    // empty row 1's start instead.
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
      index = static_cast<std::int32_t>(std::upper_bound(list->begin(), list->end(), index) -
                                        list->begin()) -
              1;
    }
    return NonFinite{path, index, *found};
  }
  const bool list = column.format == "+l" && !column.buffers.empty();
  if (list) {
    // A list column of n rows has n + 1 offsets. The span only views the column's buffer, which
    // outlives the recursion.
    lists.emplace_back(static_cast<const std::int32_t*>(column.buffers[0].data),
                       static_cast<std::size_t>(column.length) + 1);
  }
  std::optional<NonFinite> found;
  // Depth first in column order, so an earlier column's bad value in row 9 is reported ahead of a
  // later column's in row 2.
  for (const NamedColumn& child : column.children) {
    // A list's item child adds nothing to the path, which keeps it at lane.left_rail.x without an
    // "item" in the middle.
    const std::string inner = list ? path : path + "." + child.name;
    found = first_non_finite(child.column, inner, lists);
    if (found) break;
  }
  // Popped on a find as well as on a miss; left in place, these offsets would be applied to the
  // next sibling column's indices.
  if (list) lists.pop_back();
  return found;
}

}  // namespace

// Lengths are not compared here; a column of the wrong length is refused by assemble_layer_table.
ColumnGroup& append_column(ColumnGroup& group, std::string name, ArrowColumn column) {
  group.columns.push_back(NamedColumn{std::move(name), std::move(column)});
  return group;
}

support::Result<LayerTable, ClipGtError> assemble_layer_table(std::string_view layer,
                                                              std::vector<ColumnGroup> groups) {
  const auto rows_of = [](const ColumnGroup& group) {
    // A group's first column speaks for the whole group. A group without columns counts as 0 rows,
    // so it agrees only with a table that has none.
    return group.columns.empty() ? std::int64_t{0} : group.columns.front().column.length;
  };
  const std::int64_t rows = groups.empty() ? 0 : rows_of(groups.front());
  const bool agree = std::all_of(groups.begin(), groups.end(),
                                 [&](const ColumnGroup& group) { return rows_of(group) == rows; });
  if (!agree) {
    // Pointers are sorted by name for the message, leaving the groups in their own order; groups
    // of the same name keep their relative order.
    std::vector<const ColumnGroup*> sorted;
    for (const ColumnGroup& group : groups) sorted.push_back(&group);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ColumnGroup* a, const ColumnGroup* b) { return a->name < b->name; });
    std::string counts = "{";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      if (i > 0) counts += ", ";
      counts += format("\"{}\": {}", sorted[i]->name, rows_of(*sorted[i]));
    }
    counts += "}";
    return fail(ClipGtError::tables(
        format("{}'s columns disagree on how many rows it has: {}", layer, counts)));
  }
  std::vector<NamedColumn> fields;
  fields.reserve(groups.size());
  for (ColumnGroup& group : groups) {
    for (const NamedColumn& column : group.columns) {
      // The first column matches by now, so this catches the later ones. It has to come before the
      // move below, which empties the group that the message reads from.
      if (column.column.length != rows) {
        return fail(ClipGtError::tables(format(
            "{}: the column {}.{} has {} rows where its group has {}", layer, group.name,
            column.name, column.column.length, rows)));
      }
    }
    fields.push_back(
        NamedColumn{std::move(group.name), support::struct_column(rows, std::move(group.columns))});
  }
  return LayerTable{std::string(layer), rows, support::struct_column(rows, std::move(fields))};
}

std::span<const std::string_view> xyz_fields() { return kXyz; }
std::span<const std::string_view> xyzw_fields() { return kXyzw; }

ArrowColumn int64_column(std::vector<std::int64_t> values) {
  return support::int64_column_of(std::move(values));
}

ArrowColumn point_column(const std::vector<core::Point3>& points) {
  return struct_of_doubles(points, xyz_fields(),
                           std::array{&core::Point3::x, &core::Point3::y, &core::Point3::z});
}

ArrowColumn quaternion_column(const std::vector<Quaternion>& quaternions) {
  // The order must be that of xyzw_fields, w last. All four members are doubles, so a swap would
  // compile and label the values wrongly.
  return struct_of_doubles(quaternions, xyzw_fields(),
                           std::array{&Quaternion::x, &Quaternion::y, &Quaternion::z,
                                      &Quaternion::w});
}

support::Result<ArrowColumn, ClipGtError> text_column(const std::vector<std::string>& texts,
                                                      std::int64_t offset_limit) {
  std::vector<const std::string*> pointers;
  pointers.reserve(texts.size());
  for (const std::string& text : texts) pointers.push_back(&text);
  return utf8_of(pointers, offset_limit, "text");
}

support::Result<ArrowColumn, ClipGtError> point_list_column(
    const std::vector<std::vector<core::Point3>>& rows, std::int64_t offset_limit) {
  std::vector<std::size_t> counts;
  counts.reserve(rows.size());
  for (const auto& row : rows) counts.push_back(row.size());
  // The limit counts points, not coordinates or bytes: rows of 2 and 3 points give offsets 0, 2, 5
  // over five structs.
  KORVANE_TRY_ASSIGN(std::vector<std::int32_t> offsets,
                     offsets_of(counts, offset_limit, "point list", "points"));
  std::vector<core::Point3> items;
  items.reserve(static_cast<std::size_t>(offsets.back()));
  for (const auto& row : rows) items.insert(items.end(), row.begin(), row.end());
  return support::list_column(std::move(offsets), point_column(items));
}

support::Result<ArrowColumn, ClipGtError> text_list_column(
    const std::vector<std::vector<std::string>>& rows, std::int64_t offset_limit) {
  std::vector<std::size_t> counts;
  counts.reserve(rows.size());
  for (const auto& row : rows) counts.push_back(row.size());
  // Two levels of offsets, each held to the limit on its own: rows to texts here, texts to bytes
  // in utf8_of. The rows {"ab", "c"} and {} give row offsets 0, 2, 2 and byte offsets 0, 2, 3 over
  // the bytes "abc".
  KORVANE_TRY_ASSIGN(std::vector<std::int32_t> offsets,
                     offsets_of(counts, offset_limit, "text list", "texts"));
  std::vector<const std::string*> items;
  items.reserve(static_cast<std::size_t>(offsets.back()));
  for (const auto& row : rows) {
    for (const std::string& text : row) items.push_back(&text);
  }
  KORVANE_TRY_ASSIGN(ArrowColumn item, utf8_of(items, offset_limit, "text list"));
  return support::list_column(std::move(offsets), std::move(item));
}

support::Result<LayerTable, ClipGtError> location_layer(
    std::string_view layer, const std::vector<std::vector<core::Point3>>& rows) {
  ColumnGroup group{std::string(layer), {}};
  KORVANE_TRY_ASSIGN(ArrowColumn column, point_list_column(rows));
  append_column(group, "location", std::move(column));
  return assemble_layer_table(layer, {std::move(group)});
}

support::Result<std::vector<core::Point3>, ClipGtError> curve_points(const core::Curve& curve,
                                                                     double step) {
  KORVANE_TRY_ASSIGN(core::Polyline3 line, core::Curve::to_polyline(curve, step));
  // A member of a local is not moved implicitly on return, so without the move the points would be
  // copied.
  return std::move(line.points);
}

std::string row_key(std::string_view layer, std::size_t row) {
  return format("{}:{}", layer, row);
}

support::Result<void, ClipGtError> layer_numbers_finite(const LayerTable& table,
                                                        const trace::ExportTrace& trace) {
  std::vector<std::span<const std::int32_t>> lists;
  std::optional<NonFinite> found;
  // Starts at the groups rather than at the batch, so that a path begins with the group's name and
  // not with a dot.
  for (const NamedColumn& group : table.batch.children) {
    found = first_non_finite(group.column, group.name, lists);
    if (found) break;
  }
  if (!found) return {};
  const std::string key = row_key(table.layer, static_cast<std::size_t>(found->row));
  // The failure's path alone looks through the links for the row's elements.
  std::vector<std::string> elements;
  for (const trace::TraceLink link : trace.links) {
    if (link.ref != key) continue;
    std::string element = link.ir.text();
    // An element linked to the row more than once is named once, in the order of its first link.
    if (std::find(elements.begin(), elements.end(), element) == elements.end()) {
      elements.push_back(std::move(element));
    }
  }
  std::string of;
  // Elements a and b give " (of a, b)"; with no links the text stays empty and the sentence reads
  // "row 3 has".
  for (const std::string& element : elements) of += (of.empty() ? " (of " : ", ") + element;
  if (!of.empty()) of += ')';
  return fail(exports::ExportError::unrepresentable(
      key, found->column, support::shortest(found->value),
      format("the ClipGT layer {} cannot be written: row {}{} has the {} {}, and every number "
             "of the clip must be finite",
             table.layer, found->row, of, found->column, found->value)));
}

}  // namespace korvane::clipgt
