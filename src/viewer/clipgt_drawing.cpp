/*
 * Draws a clip by running each known layer's rows through a function chosen from a table, then
 * joining the ego poses into one route. The row functions read their fields through the helpers of
 * clipgt_layers and append to the shared drawing. A missing field or null value just leaves a
 * shape out, while a field of the wrong list type is an error that ends the whole drawing. Rows
 * are counted along the way for the closing notes.
 */
#include "viewer/clipgt_drawing.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::viewer {

namespace {

using support::ArrowType;
using support::ArrowView;
using Drawn = support::Result<void, ViewerError>;

constexpr std::string_view kLaneNote =
    "a lane is its two rails; the centre line drawn between them is computed, not read";
constexpr std::string_view kNothingNote = "no layer of this clip holds anything to draw";

// A line needs two points, so a row whose list is null, empty or down to one usable point draws
// nothing and is no error.
void add_line(Drawing& drawing, Style style, std::vector<Point> points) {
  if (points.size() >= 2) drawing.add(Shape::polyline(style, std::move(points)));
}

// The row's point in a struct field named `field`; none without one or for a null row.
std::optional<Point> field_point(const LayerRow& row, std::string_view field) {
  // struct_point looks only at the null flag of the inner struct, so a null in the row itself has
  // to be caught here.
  if (row.column.is_null(row.index)) return std::nullopt;
  const std::optional<ArrowView> column = row.column.field(field);
  if (!column || column->type() != ArrowType::Struct) return std::nullopt;
  return struct_point(*column, row.index);
}

// add_polygon silently drops rings of fewer than three points or of almost no area; the only error
// comes from row_points.
Drawn draw_polygon(Drawing& drawing, const LayerRow& row, Style style) {
  KORVANE_TRY_ASSIGN(std::vector<Point> ring, row_points(row, "location"));
  drawing.add_polygon(style, std::move(ring));
  return {};
}

Drawn draw_line(Drawing& drawing, const LayerRow& row, Style style) {
  KORVANE_TRY_ASSIGN(std::vector<Point> points, row_points(row, "location"));
  add_line(drawing, style, std::move(points));
  return {};
}

Drawn draw_intersection_area(Drawing& drawing, const LayerRow& row) {
  return draw_polygon(drawing, row, StyleKind::Junction);
}

// The ring of the left rail then the right rail backwards, and the midpoints of the rails'
// points taken pairwise.
Drawn draw_lane(Drawing& drawing, const LayerRow& row) {
  KORVANE_TRY_ASSIGN(const std::vector<Point> left, row_points(row, "left_rail"));
  KORVANE_TRY_ASSIGN(const std::vector<Point> right, row_points(row, "right_rail"));
  std::vector<Point> ring = left;
  // Running back along the right rail keeps the ring from crossing itself. Rails (0,0),(10,0) and
  // (0,4),(10,4) give the ring (0,0),(10,0),(10,4),(0,4) and the centre line (0,2),(10,2).
  ring.insert(ring.end(), right.rbegin(), right.rend());
  drawing.add_polygon(StyleKind::Surface, std::move(ring));
  // Points are paired by index, not by distance along the rail: with 5 and 3 points there are 3
  // midpoints, and the surplus points shape only the surface.
  const std::size_t pairs = std::min(left.size(), right.size());
  std::vector<Point> centre;
  centre.reserve(pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    centre.push_back({(left[i].x + right[i].x) / 2, (left[i].y + right[i].y) / 2});
  }
  add_line(drawing, StyleKind::Centre, std::move(centre));
  return {};
}

// Only the first entry of each list counts, and the match is exact in letter case. A missing or
// unknown colour becomes Other, and a missing style is drawn solid.
Drawn draw_lane_line(Drawing& drawing, const LayerRow& row) {
  const std::optional<std::string_view> colour = row_first_text(row, "colors");
  MarkingColour marking = MarkingColour::Other;
  if (colour == "YELLOW") marking = MarkingColour::Yellow;
  if (colour == "WHITE") marking = MarkingColour::White;
  const std::optional<std::string_view> style = row_first_text(row, "styles");
  const bool broken = style && style->starts_with("DASHED");
  KORVANE_TRY_ASSIGN(std::vector<Point> points, row_points(row, "line_rail"));
  add_line(drawing, Style::marking(marking, broken), std::move(points));
  return {};
}

Drawn draw_road_boundary(Drawing& drawing, const LayerRow& row) {
  return draw_line(drawing, row, StyleKind::Boundary);
}

Drawn draw_crosswalk(Drawing& drawing, const LayerRow& row) {
  return draw_polygon(drawing, row, StyleKind::Crosswalk);
}

Drawn draw_wait_line(Drawing& drawing, const LayerRow& row) {
  return draw_line(drawing, row, StyleKind::StopLine);
}

// Cannot fail: a row without a usable centre is skipped. It returns a Drawn so that its callers
// fit the table's function type.
Drawn draw_centre(Drawing& drawing, const LayerRow& row, StyleKind style) {
  if (const auto point = field_point(row, "center")) {
    drawing.add(Shape::point(style, point->x, point->y));
  }
  return {};
}

Drawn draw_traffic_light(Drawing& drawing, const LayerRow& row) {
  return draw_centre(drawing, row, StyleKind::TrafficLight);
}

Drawn draw_traffic_sign(Drawing& drawing, const LayerRow& row) {
  return draw_centre(drawing, row, StyleKind::TrafficSign);
}

struct LayerDrawer {
  std::string_view layer;
  Drawn (*draw)(Drawing&, const LayerRow&);
};

// Shapes are appended in this order, which shapes_in_draw_order keeps between shapes of equal
// level and style, and the counts note follows it too. Keep the array length equal to the number
// of entries: a larger one compiles, but leaves entries whose `draw` is null.
constexpr std::array<LayerDrawer, 8> kLayers = {{
    {"intersection_area", &draw_intersection_area},
    {"lane", &draw_lane},
    {"lane_line", &draw_lane_line},
    {"road_boundary", &draw_road_boundary},
    {"crosswalk", &draw_crosswalk},
    {"wait_line", &draw_wait_line},
    {"traffic_light", &draw_traffic_light},
    {"traffic_sign", &draw_traffic_sign},
}};

// Kept out of the table because its rows together make one shape instead of one or more each.
constexpr std::string_view kEgoLayer = "egomotion_estimate";

}  // namespace

support::Result<Drawing, ViewerError> draw_clip_layers(const ClipLayerFiles& layers,
                                                       ParquetSource& source) {
  Drawing drawing("ClipGT");
  std::vector<std::string> counts;
  for (const LayerDrawer& drawer : kLayers) {
    const auto file = layers.find(drawer.layer);
    if (file == layers.end()) continue;
    KORVANE_TRY_ASSIGN(const std::vector<LayerRow> rows,
                       read_layer_rows(file->second, drawer.layer, source));
    for (const LayerRow& row : rows) KORVANE_TRY(drawer.draw(drawing, row));
    // Counts rows read, not shapes drawn, so a row that drew nothing is included.
    if (!rows.empty()) counts.push_back(support::format("{} {}", rows.size(), drawer.layer));
  }

  if (const auto ego = layers.find(kEgoLayer); ego != layers.end()) {
    KORVANE_TRY_ASSIGN(const std::vector<LayerRow> rows,
                       read_layer_rows(ego->second, kEgoLayer, source));
    std::vector<Point> route;
    for (const LayerRow& row : rows) {
      // Poses are joined in file order, without sorting. One without a usable location is left
      // out, and the route runs straight from the pose before it to the one after.
      if (const auto pose = field_point(row, "location")) route.push_back(*pose);
    }
    if (route.size() >= 2) {
      // The size has to be read before the next line moves the route away. A single pose gives
      // neither a shape nor a count.
      counts.push_back(support::format("{} ego poses", route.size()));
      drawing.add(Shape::polyline(StyleKind::Track, std::move(route)));
    }
  }

  std::string counted;
  for (const std::string& count : counts) counted += (counted.empty() ? "" : ", ") + count;
  drawing.notes.push_back(counts.empty() ? std::string(kNothingNote) : std::move(counted));
  drawing.notes.emplace_back(kLaneNote);
  return drawing;
}

support::Result<Drawing, ViewerError> clipgt_drawing(std::string_view directory,
                                                     ParquetSource& source) {
  KORVANE_TRY_ASSIGN(const ClipLayerFiles layers, read_clip_layers(directory));
  return draw_clip_layers(layers, source);
}

}  // namespace korvane::viewer
