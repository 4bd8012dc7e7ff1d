// The plan view every viewer builds and the SVG writer (svg_writer.hpp) draws: a title, notes
// and shapes in the file's own plane coordinates (metres, x to the right, y up).
//
//   Drawing drawing("SUMO");
//   drawing.notes.push_back("3 edges");
//   drawing.add(Shape::polyline(StyleKind::Centre, {{0, 0}, {10, 0}}));
//   drawing.add_polygon(StyleKind::Junction, ring);           // dropped when degenerate
//   if (auto deck = Shape::polygon(StyleKind::Casing, outline)) {
//     drawing.add_at_level(1, std::move(*deck));               // drawn as lying above ground
//   }
//   std::string svg = write_svg(drawing);
//
// Polylines, wide polylines, points and boxes are kept as given, whatever their points (the
// viewers add lines only from two points up); polygons pass the polygon rule first. Nothing
// here fails: a shape that cannot be drawn simply adds no finite point.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "viewer/style.hpp"

namespace korvane::viewer {

struct Point {
  double x = 0;
  double y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

// The six kinds, in the order of Shape's alternatives.
enum class ShapeKind : std::uint8_t { Polyline, Polygon, WidePolyline, Point, OrientedBox, Level };

struct Shape;

// An open line through the points.
struct PolylineShape {
  Style style;
  std::vector<Point> points;
};
// A closed filled ring; the last point is not a repeat of the first.
struct PolygonShape {
  Style style;
  std::vector<Point> points;
};
// An open line whose stroke is `width` metres wide, scaled with the picture.
struct WidePolylineShape {
  Style style;
  double width = 0;
  std::vector<Point> points;
};
// A small circle of fixed size.
struct PointShape {
  Style style;
  double x = 0;
  double y = 0;
};
// A rectangle: `length` along the heading (radians, anticlockwise from +x), `width` across.
struct OrientedBoxShape {
  Style style;
  double centre_x = 0;
  double centre_y = 0;
  double length = 0;
  double width = 0;
  double heading = 0;
};
// The inner shape drawn as lying above (level > 0) or below (level < 0) the ground.
struct LevelShape {
  std::int32_t level = 0;
  std::unique_ptr<Shape> inner;  // never null
};

struct Shape {
  std::variant<PolylineShape, PolygonShape, WidePolylineShape, PointShape, OrientedBoxShape,
               LevelShape>
      detail;

  static Shape polyline(Style style, std::vector<Point> points);
  // The polygon rule: a ring of fewer than three points, or whose shoelace sum (twice the
  // signed area) is not above 1e-6 in magnitude (NaN included), gives nothing; otherwise the
  // ring as given, orientation unchanged.
  static std::optional<Shape> polygon(Style style, std::vector<Point> ring);
  static Shape wide_polyline(Style style, double width, std::vector<Point> points);
  static Shape point(Style style, double x, double y);
  static Shape oriented_box(Style style, double centre_x, double centre_y, double length,
                            double width, double heading);
  // A level group; `level` should not be 0 (Drawing::add_at_level makes none for 0).
  static Shape at_level(std::int32_t level, Shape inner);

  ShapeKind kind() const { return static_cast<ShapeKind>(detail.index()); }
  // The shape itself, or the one a level group (or nest of them) holds.
  const Shape& innermost() const;
  // The innermost shape's style.
  Style style() const;
  // The outermost level group's level; 0 outside any.
  std::int32_t level() const;
};

struct Bounds {
  double min_x = 0;
  double min_y = 0;
  double max_x = 0;
  double max_y = 0;

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Drawing {
  std::string title;               // the kind of export ("SUMO", "ClipGT", ...)
  std::vector<std::string> notes;  // sentences about the drawing, in order
  std::vector<Shape> shapes;       // in the order added

  Drawing() = default;
  explicit Drawing(std::string drawing_title) : title(std::move(drawing_title)) {}

  // Appends the shape as it is.
  void add(Shape shape) { shapes.push_back(std::move(shape)); }
  // Appends the ring as a polygon when it passes the polygon rule (Shape::polygon).
  void add_polygon(Style style, std::vector<Point> ring);
  // The shape itself at level 0, else a level group holding it.
  void add_at_level(std::int32_t level, Shape shape);

  // The distinct styles used, in style order, looking through level groups.
  std::vector<Style> legend_styles() const;
  // The extent of every finite point (x and y both finite) of every shape; none without one.
  std::optional<Bounds> bounds() const;
};

// The points a shape covers: a line's or ring's points; for a wide polyline of width w the
// two points (x − w/2, y − w/2) and (x + w/2, y + w/2) per point; a point itself; a box's
// corners; a level group's inner shape's points.
std::vector<Point> shape_points(const Shape& shape);

// A box's corners c + L/2·u − W/2·v, c + L/2·u + W/2·v, c − L/2·u + W/2·v, c − L/2·u − W/2·v
// (u along the heading, v to its left), looking through level groups; none for other kinds.
std::optional<std::array<Point, 4>> oriented_box_corners(const Shape& shape);

// The shapes in draw order: stably by level, lower first, then by style order; shapes that
// compare equal keep the order in which they were added.
std::vector<const Shape*> shapes_in_draw_order(const Drawing& drawing);

}  // namespace korvane::viewer
