/*
 * Loads a clip's Parquet files into memory and gives typed access to their rows. read_clip_layers
 * keys the files' bytes by layer name, read_layer_rows turns one file's bytes into rows, and the
 * remaining functions pick values out of a row. Nulls and absent fields come back as empty
 * results. Errors are kept for files that cannot be read and for columns of the wrong type.
 */
#include "viewer/clipgt_layers.hpp"

#include <utility>

#include "support/file_io.hpp"
#include "support/format.hpp"
#include "support/path_text.hpp"
#include "support/try.hpp"
#include "viewer/viewer_files.hpp"

namespace korvane::viewer {

namespace {

using support::ArrowType;
using support::ArrowView;

constexpr std::string_view kParquetEnding = ".parquet";

// Arrow has lists with 32-bit and with 64-bit offsets; a file may use either, so both are
// accepted.
bool is_list(const ArrowView& view) {
  return view.type() == ArrowType::List || view.type() == ArrowType::LargeList;
}

// Both offset widths again, as for lists.
bool is_text(const ArrowView& view) {
  return view.type() == ArrowType::Utf8 || view.type() == ArrowType::LargeUtf8;
}

}  // namespace

support::Result<ClipLayerFiles, ViewerError> read_clip_layers(std::string_view directory) {
  KORVANE_TRY_ASSIGN(const std::vector<std::string> paths, list_directory_files(directory));
  ClipLayerFiles files;
  bool found = false;
  for (const std::string& path : paths) {
    const std::size_t slash = path.rfind('/');
    const std::string name =
        support::path_text(slash == std::string::npos ? path : path.substr(slash + 1));
    if (!name.ends_with(kParquetEnding)) continue;
    const std::string_view stem =
        std::string_view(name).substr(0, name.size() - kParquetEnding.size());
    // A file named just ".parquet" has an empty stem and is stored under the empty layer name.
    const std::size_t dot = stem.rfind('.');
    const std::string layer(dot == std::string_view::npos ? stem : stem.substr(dot + 1));
    // Opened by the path as listed; the converted text serves only for matching the ending and
    // naming the layer.
    auto bytes = support::read_whole_file(path, support::FileKinds::RegularOnly);
    if (!bytes) return support::fail(ViewerError::file(path, bytes.error()));
    // insert_or_assign and not emplace, which would keep the earlier file of a layer.
    files.insert_or_assign(layer, std::move(bytes).value());
    found = true;
  }
  if (!found) {
    return support::fail(ViewerError::missing(
        support::format("a .parquet layer in {}", support::path_text(directory))));
  }
  return files;
}

support::Result<std::vector<LayerRow>, ViewerError> read_layer_rows(const std::string& bytes,
                                                                    std::string_view layer,
                                                                    ParquetSource& source) {
  auto batches = source.read_batches(bytes);
  if (!batches) {
    return support::fail(ViewerError::read(support::format("{}: {}", layer, batches.error())));
  }
  std::vector<LayerRow> rows;
  for (support::ArrowBatch& batch : *batches) {
    // Checked for every batch, since each brings its own root. A file that yields no batches
    // passes with no rows.
    const std::optional<ArrowView> column = batch.root().field(layer);
    if (!column) {
      return support::fail(
          ViewerError::shape(support::format("{}.parquet has no {} column", layer, layer)));
    }
    if (column->type() != ArrowType::Struct) {
      return support::fail(
          ViewerError::shape(support::format("the {} column is not a column of structs", layer)));
    }
    // Each row holds its own batch because `batches` ends with this function. The index restarts
    // at 0 in every batch, and null rows are kept, so those who read fields must test for them.
    for (std::int64_t i = 0; i < column->length(); ++i) rows.push_back({batch, *column, i});
  }
  return rows;
}

std::optional<Point> struct_point(const ArrowView& column, std::int64_t i) {
  if (column.is_null(i)) return std::nullopt;
  const std::optional<ArrowView> x = column.field("x");
  const std::optional<ArrowView> y = column.field("y");
  if (!x || !y || x->type() != ArrowType::Float64 || y->type() != ArrowType::Float64) {
    return std::nullopt;
  }
  return Point{x->float64(i), y->float64(i)};
}

support::Result<std::vector<Point>, ViewerError> row_points(const LayerRow& row,
                                                            std::string_view field) {
  const std::optional<ArrowView> list = row.column.field(field);
  if (!list) return std::vector<Point>();
  // The type is tested before the nulls, so a field that holds no lists is an error even for a
  // null row.
  if (!is_list(*list)) {
    return support::fail(ViewerError::shape(support::format("{} is not a list", field)));
  }
  // Both flags are needed: the list column does not carry the nulls of the struct around it.
  if (row.column.is_null(row.index) || list->is_null(row.index)) return std::vector<Point>();
  const ArrowView items = list->values();
  if (items.type() != ArrowType::Struct) {
    return support::fail(ViewerError::shape(support::format("{} is not a list of points", field)));
  }
  // The items of all rows lie in one child column, and the range picks out this row's part. If row
  // 0 has 2 points and row 1 has 3, row 1 can read items 2 up to but not including 5.
  const auto [begin, end] = list->list_range(row.index);
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(end - begin));
  for (std::int64_t k = begin; k < end; ++k) {
    // Leaves out elements that are no point, so the result can be shorter than the list.
    if (auto point = struct_point(items, k)) points.push_back(*point);
  }
  return points;
}

// Unlike row_points, this reports a wrong type as no value and not as an error. The text is a view
// into the column's data, so use it only while the row's batch is alive.
std::optional<std::string_view> row_first_text(const LayerRow& row, std::string_view field) {
  const std::optional<ArrowView> list = row.column.field(field);
  if (!list || !is_list(*list) || row.column.is_null(row.index) || list->is_null(row.index)) {
    return std::nullopt;
  }
  const ArrowView items = list->values();
  if (!is_text(items)) return std::nullopt;
  const auto [begin, end] = list->list_range(row.index);
  // The empty test must come first: for an empty list `begin` is the index of another row's text
  // or lies past the last one.
  if (begin == end || items.is_null(begin)) return std::nullopt;
  return items.text(begin);
}

}  // namespace korvane::viewer
