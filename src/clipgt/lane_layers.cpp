/*
 * Writes the lane, lane_line and road_boundary layers by sampling lane boundaries into points. The
 * lane layer gives a row to each driving or biking lane, the lane_line layer one to each painted
 * edge, and the road_boundary layer two to each road section that has lanes. Neighbouring lanes
 * can share an edge number within a section, so the last two layers call edge_links to tie a row
 * to each lane that touches its edge. Rows are keyed by the list's size before the push, and the
 * lists that make up one table must grow together.
 */
#include "clipgt/lane_layers.hpp"

#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/keywords/lane_words.hpp"
#include "core/map/lane_lines.hpp"
#include "core/map/queries.hpp"
#include "export/geometry_place.hpp"
#include "support/try.hpp"

namespace korvane::clipgt {

namespace {

using core::Lane;
using core::Point3;

// A boundary of one side of a lane.
struct Side {
  // Points into the map's lane rather than copying the curve, so a Side must not outlive the map
  // it was taken from.
  const core::Curve* curve;
  std::int32_t edge;
  core::BoundaryMarking marking;
};

// The lane's left and right rails.
support::Result<std::pair<std::vector<Point3>, std::vector<Point3>>, ClipGtError> lane_rails(
    const Lane& lane, double step) {
  // The rails come from the lines lane_centerline builds, not straight from the lane's boundary
  // curves as in boundary_points. Errors leave here without a place; build_lane_layer adds the
  // lane.
  KORVANE_TRY_ASSIGN(const core::LaneLines lines, core::lane_centerline(lane, step));
  KORVANE_TRY_ASSIGN(std::vector<Point3> left, curve_points(lines.left, step));
  KORVANE_TRY_ASSIGN(std::vector<Point3> right, curve_points(lines.right, step));
  return std::pair(std::move(left), std::move(right));
}

// A lane's boundary as points, a failure said of the lane.
support::Result<std::vector<Point3>, ClipGtError> boundary_points(const Lane& lane,
                                                                  const core::Curve& boundary,
                                                                  double step) {
  auto points = curve_points(boundary, step);
  if (!points) return support::fail(said_at(std::move(points).error(), exports::lane_place(lane)));
  return points;
}

// Curbstone counts as unpainted along with None, so neither gives a lane_line row. The
// road_boundary layer does not ask this and writes its edges whatever their marking.
bool painted(core::LineStyle style) {
  return style != core::LineStyle::None && style != core::LineStyle::Curbstone;
}

}  // namespace

void edge_links(trace::ExportTrace& trace, std::span<const Lane* const> section,
                std::int32_t edge, const std::string& key) {
  // Gathered before linking, because the relation given to each link depends on how many lanes
  // match. With lanes whose left and right edges are (2, 1) and (1, 0), edge 1 matches both, as
  // right_boundary of the first and left_boundary of the second, and both links are Merged; edge 2
  // matches one lane and is Exact.
  std::vector<std::pair<const Lane*, const char*>> matches;
  for (const Lane* lane : section) {
    if (lane->left_edge == edge) {
      matches.emplace_back(lane, "left_boundary");
    } else if (lane->right_edge == edge) {
      matches.emplace_back(lane, "right_boundary");
    }
  }
  const trace::LinkRel rel = matches.size() > 1 ? trace::LinkRel::Merged : trace::LinkRel::Exact;
  for (const auto& [lane, role] : matches) trace.link(lane->id, key, rel, std::string(role));
}

support::Result<LayerTable, ClipGtError> build_lane_layer(const core::Map& map, double step,
                                                          trace::ExportTrace& trace) {
  std::vector<std::vector<Point3>> left;
  std::vector<std::vector<Point3>> right;
  for (const Lane& lane : map.lanes) {
    // Other lane types get no row here, though their boundaries can still appear in the other two
    // layers.
    if (lane.lane_type != core::LaneType::Driving && lane.lane_type != core::LaneType::Biking) {
      continue;
    }
    auto rails = lane_rails(lane, step);
    if (!rails) return support::fail(said_at(std::move(rails).error(), exports::lane_place(lane)));
    // left and right are pushed together, so the size of either is the row number.
    trace.link(lane.id, row_key("lane", left.size()), trace::LinkRel::Exact);
    left.push_back(std::move(rails->first));
    right.push_back(std::move(rails->second));
  }
  ColumnGroup group{"lane", {}};
  KORVANE_TRY_ASSIGN(ArrowColumn left_column, point_list_column(left));
  KORVANE_TRY_ASSIGN(ArrowColumn right_column, point_list_column(right));
  append_column(group, "left_rail", std::move(left_column));
  append_column(group, "right_rail", std::move(right_column));
  return assemble_layer_table("lane", {std::move(group)});
}

support::Result<LayerTable, ClipGtError> build_lane_line_layer(const core::Map& map, double step,
                                                               trace::ExportTrace& trace) {
  // (road, section, edge) of every boundary already written.
  std::set<std::tuple<std::string_view, std::uint64_t, std::int32_t>> written;
  std::vector<std::vector<Point3>> rails;
  std::vector<std::vector<std::string>> colors;
  std::vector<std::vector<std::string>> styles;
  for (const Lane& lane : map.lanes) {
    const Side sides[] = {{&lane.left_boundary, lane.left_edge, lane.left_marking},
                          {&lane.right_boundary, lane.right_edge, lane.right_marking}};
    for (const Side& side : sides) {
      // This has to come before the insert below. An unpainted side then does not claim its edge,
      // and a neighbour that has the same edge painted can still write it.
      if (!painted(side.marking.marking)) continue;
      // The insert fails when the edge is already written, so the first painted side in map order
      // supplies the row's points, colour and style. The set holds a view of the road id's text,
      // not a copy, so that text must outlive it.
      if (!written.emplace(lane.road.text(), lane.section, side.edge).second) continue;
      const std::string key = row_key("lane_line", rails.size());
      edge_links(trace, core::section_lanes(map, lane.road, lane.section), side.edge, key);
      KORVANE_TRY_ASSIGN(std::vector<Point3> rail, boundary_points(lane, *side.curve, step));
      rails.push_back(std::move(rail));
      // Colours and styles are list columns; each row holds a list of one word, taken from the
      // side that wrote the row.
      colors.push_back({std::string(core::kLineColors.word(side.marking.color, core::kClipGt))});
      styles.push_back({std::string(core::kLineStyles.word(side.marking.marking, core::kClipGt))});
    }
  }
  ColumnGroup group{"lane_line", {}};
  KORVANE_TRY_ASSIGN(ArrowColumn rail_column, point_list_column(rails));
  KORVANE_TRY_ASSIGN(ArrowColumn color_column, text_list_column(colors));
  KORVANE_TRY_ASSIGN(ArrowColumn style_column, text_list_column(styles));
  append_column(group, "line_rail", std::move(rail_column));
  append_column(group, "colors", std::move(color_column));
  append_column(group, "styles", std::move(style_column));
  return assemble_layer_table("lane_line", {std::move(group)});
}

support::Result<LayerTable, ClipGtError> build_road_boundary_layer(const core::Map& map,
                                                                   double step,
                                                                   trace::ExportTrace& trace) {
  std::vector<std::vector<Point3>> locations;
  for (const core::Road& road : map.roads) {
    for (std::uint64_t section = 0; section < road.sections.size(); ++section) {
      const std::vector<const Lane*> lanes = core::section_lanes(map, road.id, section);
      // Without lanes there is no edge to outline, and front() below would be undefined.
      if (lanes.empty()) continue;
      const Lane* leftmost = lanes.front();
      const Lane* rightmost = lanes.front();
      // Edge numbers grow towards the left, so the largest left_edge and the smallest right_edge
      // bound the section. Lanes with edges (2, 1), (1, 0) and (0, -1) give edges 2 and -1.
      for (const Lane* lane : lanes) {
        if (lane->left_edge >= leftmost->left_edge) leftmost = lane;  // the last on a tie
        if (lane->right_edge < rightmost->right_edge) rightmost = lane;  // the first on a tie
      }
      // The markings stay empty because the loop below reads only the curve and the edge. In a
      // section of one lane both entries name that lane, which still gives two rows, one for each
      // side.
      const std::pair<const Lane*, Side> lines[] = {
          {leftmost, {&leftmost->left_boundary, leftmost->left_edge, {}}},
          {rightmost, {&rightmost->right_boundary, rightmost->right_edge, {}}}};
      for (const auto& [lane, line] : lines) {
        edge_links(trace, lanes, line.edge, row_key("road_boundary", locations.size()));
        KORVANE_TRY_ASSIGN(std::vector<Point3> points, boundary_points(*lane, *line.curve, step));
        locations.push_back(std::move(points));
      }
    }
  }
  return location_layer("road_boundary", locations);
}

}  // namespace korvane::clipgt
