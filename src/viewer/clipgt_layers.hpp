// The layers of a ClipGT clip as the viewer reads them: every ".parquet" file of the directory
// by its layer name, a layer's rows (the rows of the struct column named after the layer, batch
// after batch), and the fields of a row: lists of points, a point, the first of a list of texts.
//
//   KORVANE_TRY_ASSIGN(ClipLayerFiles files, read_clip_layers("out/clip"));
//   KORVANE_TRY_ASSIGN(auto rows, read_layer_rows(files.at("lane"), "lane", source));
//   KORVANE_TRY_ASSIGN(auto left, row_points(rows[0], "left_rail"));
//
// A point is a struct with 64-bit float fields `x` and `y`; its other fields (`z`) are not read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/arrow/arrow_reader.hpp"
#include "support/result.hpp"
#include "viewer/drawing.hpp"
#include "viewer/parquet_source.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

// Layer name -> the bytes of that layer's file.
using ClipLayerFiles = std::map<std::string, std::string, std::less<>>;

// One row of a layer: the layer's struct column of one record batch, and the row in it.
struct LayerRow {
  support::ArrowBatch batch;  // keeps the column's data alive
  support::ArrowView column;
  std::int64_t index = 0;
};

// Every regular file of the directory whose name (as text, bytes that are not UTF-8 shown as
// U+FFFD) ends in ".parquet", read whole, in name order, under the part of its stem after the
// last "." ("clip_7.lane_line.parquet" is "lane_line", "lane.parquet" is "lane"); a later file
// of the same layer replaces an earlier one. A file that cannot be read is
// ViewerError::Message "{path}: {why}"; no ".parquet" file at all is ViewerError::Missing
// "a .parquet layer in {directory}".
support::Result<ClipLayerFiles, ViewerError> read_clip_layers(std::string_view directory);

// The rows of the layer's file in file order. A failure of the source is ViewerError::Read
// "{layer}: {the reader's text}"; a batch without a column named after the layer is
// ViewerError::Shape "{layer}.parquet has no {layer} column", one whose column holds no
// structs "the {layer} column is not a column of structs".
support::Result<std::vector<LayerRow>, ViewerError> read_layer_rows(const std::string& bytes,
                                                                    std::string_view layer,
                                                                    ParquetSource& source);

// The points of the row's list in `field`, leaving out the elements that are no point; empty
// without the field, for a null list or a null row (whatever its children hold there). ViewerError::Shape "{field} is not a list" when the
// field holds no lists, "{field} is not a list of points" when their items are not structs.
support::Result<std::vector<Point>, ViewerError> row_points(const LayerRow& row,
                                                            std::string_view field);

// The point at index i of a struct column: none when the struct is null there, or when its
// first child named `x` or `y` is missing or holds no 64-bit floats. The children's own null
// flags are not consulted.
std::optional<Point> struct_point(const support::ArrowView& column, std::int64_t i);

// The first text of the row's list of texts in `field`; none when the field is missing or
// holds no lists of texts, or when the row, its list or the list's first text is null, or the
// list is empty.
std::optional<std::string_view> row_first_text(const LayerRow& row, std::string_view field);

}  // namespace korvane::viewer
