/*
 * Turns the map's crosswalks, stop lines, traffic lights and traffic signs into layer tables. Each
 * builder walks map.objects in order, skips objects whose kind or geometry does not fit, and links
 * each one it keeps to its row in the trace. Crosswalks and stop lines go out as sampled points;
 * lights and signs share boxes_of and box_group, which centre a box on the object's line and turn
 * it by facing_direction. A link's row number is the size of the row list before the push, so each
 * link needs exactly one push after it.
 */
#include "clipgt/furniture_layers.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/geometry/frames.hpp"
#include "core/map/lane_lines.hpp"
#include "export/geometry_place.hpp"
#include "support/try.hpp"

namespace korvane::clipgt {

namespace {

using core::MapObject;
using core::Point3;

// One size serves each light and one each sign: the object's own line sets the box's place, never
// its dimensions.
constexpr Point3 kLightBox{0.6, 0.6, 1.0};
constexpr Point3 kSignBox{0.8, 0.3, 0.8};

// Tests the kind alone. Callers check the geometry separately, because an object's kind does not
// settle which geometry it holds.
template <class Kind>
bool is(const MapObject& object) {
  return std::holds_alternative<Kind>(object.kind);
}

// An oriented box's rows.
struct Boxes {
  // Entry i of centers and orientations belongs to row i. categories is filled for signs only and
  // stays empty for lights.
  std::vector<Point3> centers;
  std::vector<Quaternion> orientations;
  std::vector<std::string> categories;
};

// The frame of an object's box at `centre`, facing as the object faces.
support::Result<core::Frame, ClipGtError> box_frame(const core::Map& map, const MapObject& object,
                                                    const Point3& centre, double step) {
  // The facing becomes the frame's tangent, which boxes_of passes on as the first axis, so a box's
  // x axis points the way the object faces.
  KORVANE_TRY_ASSIGN(const Point3 facing, facing_direction(map, object, centre, step));
  KORVANE_TRY_ASSIGN(core::Frame frame, core::frame_from_tangent(centre, facing));
  return frame;
}

// The points of an object's curve, a failure said of the object.
support::Result<std::vector<Point3>, ClipGtError> object_points(const core::Map& map,
                                                                const MapObject& object,
                                                                const core::Curve& curve,
                                                                double step) {
  auto points = curve_points(curve, step);
  if (!points) {
    return support::fail(said_at(std::move(points).error(), exports::object_place(map, object)));
  }
  return points;
}

// The boxes of the objects of kind `Kind` drawn as lines, linked as `layer`'s rows.
template <class Kind>
support::Result<Boxes, ClipGtError> boxes_of(const core::Map& map, double step,
                                             std::string_view layer, trace::ExportTrace& trace) {
  Boxes boxes;
  for (const MapObject& object : map.objects) {
    const auto* line = std::get_if<core::LineGeometry>(&object.geometry);
    // A skipped object uses up no row number: rows count the objects kept, not positions in
    // map.objects.
    if (!is<Kind>(object) || line == nullptr) continue;
    const Point3 start = core::Curve::start(line->line);
    const Point3 end = core::Curve::end(line->line);
    // The midpoint of the straight chord between the line's ends, so on a bent line it can lie off
    // the line. Ends at z 2 and z 4 with the same x and y give a centre at z 3.
    const Point3 centre = start + 0.5 * (end - start);
    auto frame = box_frame(map, object, centre, step);
    if (!frame) {
      return support::fail(said_at(std::move(frame).error(), exports::object_place(map, object)));
    }
    // Taken before the push, so the size is the index this box is about to get: 0 for the first.
    trace.link(object.id, row_key(layer, boxes.centers.size()), trace::LinkRel::Exact);
    boxes.centers.push_back(centre);
    boxes.orientations.push_back(quaternion_from_axes(frame->tangent, frame->left, frame->up));
    // Decided at compile time; the std::get is reached only for signs, whose kind the check at the
    // top of the loop has already confirmed.
    if constexpr (std::is_same_v<Kind, core::TrafficSignObject>) {
      boxes.categories.push_back(std::get<core::TrafficSignObject>(object.kind).code);
    }
  }
  return boxes;
}

ColumnGroup box_group(std::string name, const Boxes& boxes, const Point3& box) {
  ColumnGroup group{std::move(name), {}};
  append_column(group, "center", point_column(boxes.centers));
  // The fixed size is repeated once per centre, so that this column has as many rows as the
  // others.
  append_column(group, "dimensions",
                point_column(std::vector<Point3>(boxes.centers.size(), box)));
  append_column(group, "orientation", quaternion_column(boxes.orientations));
  return group;
}

}  // namespace

support::Result<Point3, ClipGtError> facing_direction(const core::Map& map,
                                                      const MapObject& object,
                                                      const Point3& point, double step) {
  // An object with no lanes must be caught before front(), which is undefined on an empty list. A
  // lane id the map lacks gives null, and the object's own line decides instead.
  const core::Lane* lane = object.lanes.empty() ? nullptr : map.lanes.get(object.lanes.front());
  if (lane != nullptr) {
    KORVANE_TRY_ASSIGN(const core::LaneLines lines, core::lane_centerline(*lane, step));
    const Point3 start = core::Curve::start(lines.centre);
    const Point3 end = core::Curve::end(lines.centre);
    // A tie goes to the start. For a lane from (0, 0) to (100, 0) and an object at (95, 4), the
    // end is about 6.4 away and the start about 95.1, so the end's tangent is used: (1, 0, 0)
    // there makes the object face (-1, 0, 0).
    const bool nearer_start = core::distance(end, point) >= core::distance(start, point);
    KORVANE_TRY_ASSIGN(const Point3 tangent, nearer_start
                                                 ? core::Curve::start_tangent(lines.centre)
                                                 : core::Curve::end_tangent(lines.centre));
    return -tangent;
  }
  const auto* line = std::get_if<core::LineGeometry>(&object.geometry);
  // Only a line has a direction of its own.
  if (line == nullptr) return support::fail(ClipGtError(core::GeometryError::zero_length_vector()));
  KORVANE_TRY_ASSIGN(const Point3 tangent, core::Curve::start_tangent(line->line));
  // The length in plan only. A vertical line has h = 0 and so no facing of its own; such an object
  // gets a box only through a lane. The check also keeps the division below from a zero or
  // non-finite h.
  const double h = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
  if (!std::isfinite(h) || h < core::kDirectionEpsilon) {
    return support::fail(ClipGtError(core::GeometryError::zero_length_vector()));
  }
  // Dividing by h makes the result a level unit vector even when the line slopes: a tangent of
  // (0.6, 0, 0.8) has h = 0.6 and gives (0, -1, 0).
  return Point3{tangent.y / h, -tangent.x / h, 0};
}

support::Result<LayerTable, ClipGtError> build_crosswalk_layer(const core::Map& map, double step,
                                                               trace::ExportTrace& trace) {
  std::vector<std::vector<Point3>> outlines;
  for (const MapObject& object : map.objects) {
    const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
    if (!is<core::CrosswalkObject>(object) || band == nullptr) continue;
    trace.link(object.id, row_key("crosswalk", outlines.size()), trace::LinkRel::Exact);
    KORVANE_TRY_ASSIGN(std::vector<Point3> outline, object_points(map, object, band->left, step));
    KORVANE_TRY_ASSIGN(const std::vector<Point3> right,
                       object_points(map, object, band->right, step));
    // The right edge is added backwards so that the outline runs round the band. With edges L0 L1
    // and R0 R1 drawn the same way it reads L0, L1, R1, R0; added forwards, it would cross itself.
    // The first point is not repeated at the end.
    outline.insert(outline.end(), right.rbegin(), right.rend());
    outlines.push_back(std::move(outline));
  }
  return location_layer("crosswalk", outlines);
}

support::Result<LayerTable, ClipGtError> build_wait_line_layer(const core::Map& map, double step,
                                                               trace::ExportTrace& trace) {
  std::vector<std::vector<Point3>> lines;
  for (const MapObject& object : map.objects) {
    const auto* line = std::get_if<core::LineGeometry>(&object.geometry);
    if (!is<core::StopLineObject>(object) || line == nullptr) continue;
    trace.link(object.id, row_key("wait_line", lines.size()), trace::LinkRel::Exact);
    KORVANE_TRY_ASSIGN(std::vector<Point3> points, object_points(map, object, line->line, step));
    lines.push_back(std::move(points));
  }
  return location_layer("wait_line", lines);
}

support::Result<LayerTable, ClipGtError> build_traffic_light_layer(const core::Map& map,
                                                                   double step,
                                                                   trace::ExportTrace& trace) {
  KORVANE_TRY_ASSIGN(const Boxes boxes,
                     boxes_of<core::TrafficLightObject>(map, step, "traffic_light", trace));
  return assemble_layer_table("traffic_light", {box_group("traffic_light", boxes, kLightBox)});
}

support::Result<LayerTable, ClipGtError> build_traffic_sign_layer(const core::Map& map,
                                                                  double step,
                                                                  trace::ExportTrace& trace) {
  KORVANE_TRY_ASSIGN(const Boxes boxes,
                     boxes_of<core::TrafficSignObject>(map, step, "traffic_sign", trace));
  ColumnGroup group = box_group("traffic_sign", boxes, kSignBox);
  // boxes_of adds one code per sign box, which keeps this column level with the ones box_group
  // made.
  KORVANE_TRY_ASSIGN(ArrowColumn categories, text_column(boxes.categories));
  append_column(group, "category", std::move(categories));
  return assemble_layer_table("traffic_sign", {std::move(group)});
}

}  // namespace korvane::clipgt
