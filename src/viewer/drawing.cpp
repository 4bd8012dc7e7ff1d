/*
 * Builds shapes and derives from a drawing its extent, its legend and its painting order. Shapes
 * come from the factory functions and collect in `shapes` in the order they are added. A level is
 * a wrapper around another shape: code that needs points or a style looks through it, while
 * ordering also reads the level off the wrapper. bounds and shape_points share one point visitor
 * and so work from the same points.
 */
#include "viewer/drawing.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::viewer {

namespace {

// Compared with the shoelace sum, which is twice the area, so a ring must enclose more than 5e-7
// square units.
constexpr double kLeastShoelace = 1e-6;

// Calls `visit` with every point `shape_points` lists, without gathering them.
template <class Visit>
void for_each_point(const Shape& shape, Visit&& visit) {
  const Shape& inner = shape.innermost();
  if (const auto* line = std::get_if<PolylineShape>(&inner.detail)) {
    for (const Point& p : line->points) visit(p);
  } else if (const auto* ring = std::get_if<PolygonShape>(&inner.detail)) {
    for (const Point& p : ring->points) visit(p);
  } else if (const auto* wide = std::get_if<WidePolylineShape>(&inner.detail)) {
    // Gives two opposite corners of a square around each point, enough for a bounding box but not
    // the line's outline. Width 2 at (5,5) gives (4,4) and (6,6).
    const double half = wide->width / 2;
    for (const Point& p : wide->points) {
      visit(Point{p.x - half, p.y - half});
      visit(Point{p.x + half, p.y + half});
    }
  } else if (const auto* point = std::get_if<PointShape>(&inner.detail)) {
    visit(Point{point->x, point->y});
  } else if (auto corners = oriented_box_corners(inner)) {
    for (const Point& p : *corners) visit(p);
  }
}

}  // namespace

Shape Shape::polyline(Style style, std::vector<Point> points) {
  return Shape{PolylineShape{style, std::move(points)}};
}

std::optional<Shape> Shape::polygon(Style style, std::vector<Point> ring) {
  if (ring.size() < 3) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point& a = ring[i];
    // The modulo joins the last point to the first, so the ring need not repeat its first point.
    const Point& b = ring[(i + 1) % ring.size()];
    // The sum is positive for one turning direction and negative for the other, hence fabs below.
    // (0,0),(1,0),(0,1) sums to 1, an area of one half. Loops turning opposite ways cancel, so an
    // even figure of eight is refused like a flat ring.
    sum += a.x * b.y - b.x * a.y;
  }
  // Written so that a NaN sum fails too.
  if (!(std::fabs(sum) > kLeastShoelace)) return std::nullopt;
  return Shape{PolygonShape{style, std::move(ring)}};
}

Shape Shape::wide_polyline(Style style, double width, std::vector<Point> points) {
  return Shape{WidePolylineShape{style, width, std::move(points)}};
}

Shape Shape::point(Style style, double x, double y) { return Shape{PointShape{style, x, y}}; }

Shape Shape::oriented_box(Style style, double centre_x, double centre_y, double length,
                          double width, double heading) {
  return Shape{OrientedBoxShape{style, centre_x, centre_y, length, width, heading}};
}

// The inner shape lives on the heap because a Shape cannot contain another Shape by value.
Shape Shape::at_level(std::int32_t level, Shape inner) {
  return Shape{LevelShape{level, std::make_unique<Shape>(std::move(inner))}};
}

// Levels may be nested, hence the loop. The reference points into this shape and lasts no longer
// than it.
const Shape& Shape::innermost() const {
  const Shape* shape = this;
  while (const auto* group = std::get_if<LevelShape>(&shape->detail)) shape = group->inner.get();
  return *shape;
}

Style Shape::style() const {
  return std::visit(
      [](const auto& detail) -> Style {
        if constexpr (std::is_same_v<std::decay_t<decltype(detail)>, LevelShape>) {
          return detail.inner->style();
        } else {
          return detail.style;
        }
      },
      detail);
}

// Only the outermost wrapper counts: level 2 around level 5 is 2. An unwrapped shape is at level
// 0.
std::int32_t Shape::level() const {
  const auto* group = std::get_if<LevelShape>(&detail);
  return group != nullptr ? group->level : 0;
}

// A refused ring is dropped without a sign, so callers may pass rings they have not checked.
void Drawing::add_polygon(Style style, std::vector<Point> ring) {
  if (auto polygon = Shape::polygon(style, std::move(ring))) shapes.push_back(std::move(*polygon));
}

// Level 0 needs no wrapper, as level() already gives 0 for a bare shape.
void Drawing::add_at_level(std::int32_t level, Shape shape) {
  shapes.push_back(level == 0 ? std::move(shape) : Shape::at_level(level, std::move(shape)));
}

std::vector<Style> Drawing::legend_styles() const {
  std::vector<Style> styles;
  styles.reserve(shapes.size());
  for (const Shape& shape : shapes) styles.push_back(shape.style());
  // std::unique removes only equal neighbours, so the styles must be sorted first.
  std::stable_sort(styles.begin(), styles.end());
  styles.erase(std::unique(styles.begin(), styles.end()), styles.end());
  return styles;
}

std::optional<Bounds> Drawing::bounds() const {
  std::optional<Bounds> box;
  for (const Shape& shape : shapes) {
    for_each_point(shape, [&](const Point& p) {
      // One NaN or infinite coordinate would spoil the box, so the whole point is skipped. Without
      // a single finite point the result stays empty.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      if (!box) {
        // The first finite point sets all four sides, so no made-up starting value can widen the
        // box.
        box = Bounds{p.x, p.y, p.x, p.y};
        return;
      }
      box->min_x = std::min(box->min_x, p.x);
      box->min_y = std::min(box->min_y, p.y);
      box->max_x = std::max(box->max_x, p.x);
      box->max_y = std::max(box->max_y, p.y);
    });
  }
  return box;
}

std::vector<Point> shape_points(const Shape& shape) {
  std::vector<Point> points;
  for_each_point(shape, [&](const Point& p) { points.push_back(p); });
  return points;
}

std::optional<std::array<Point, 4>> oriented_box_corners(const Shape& shape) {
  const auto* box = std::get_if<OrientedBoxShape>(&shape.innermost().detail);
  if (box == nullptr) return std::nullopt;
  const double ux = std::cos(box->heading);
  const double uy = std::sin(box->heading);
  // (ux, uy) points along the heading, in radians, and (vx, vy) is that direction turned a quarter
  // to the left. With heading 0, centre (0,0), length 4 and width 2 the corners are (2,-1), (2,1),
  // (-2,1), (-2,-1), in order around the box.
  const double vx = -uy;
  const double vy = ux;
  const double hl = box->length / 2;
  const double hw = box->width / 2;
  const double cx = box->centre_x;
  const double cy = box->centre_y;
  return std::array<Point, 4>{{
      {cx + hl * ux - hw * vx, cy + hl * uy - hw * vy},
      {cx + hl * ux + hw * vx, cy + hl * uy + hw * vy},
      {cx - hl * ux + hw * vx, cy - hl * uy + hw * vy},
      {cx - hl * ux - hw * vx, cy - hl * uy - hw * vy},
  }};
}

// The pointers lead into `drawing.shapes`, so they hold only while the drawing lives and its
// shapes are not added to or moved.
std::vector<const Shape*> shapes_in_draw_order(const Drawing& drawing) {
  std::vector<const Shape*> order;
  order.reserve(drawing.shapes.size());
  for (const Shape& shape : drawing.shapes) order.push_back(&shape);
  // Level outranks style: everything at level -1 comes before level 0, whatever its style. The
  // sort must be stable so that shapes equal in both stay in the order they were added.
  std::stable_sort(order.begin(), order.end(), [](const Shape* a, const Shape* b) {
    const std::int32_t la = a->level();
    const std::int32_t lb = b->level();
    if (la != lb) return la < lb;
    return a->style() < b->style();
  });
  return order;
}

}  // namespace korvane::viewer
