/*
 * Checks how a plan drawing is put together and what is derived from it. Shapes carry a style, may
 * be wrapped in a level group, and are appended to a Drawing; its legend, bounds and draw order
 * are then worked out from that list. Groups are looked through in the same way throughout: the
 * outermost gives the level, the innermost gives the style and the geometry. Each test builds its
 * own shapes, so the tests can run in any order.
 */
#include "viewer/drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace korvane::viewer {
namespace {

// Stands for a missing coordinate. NaN compares unequal even to itself and fails every ordering
// test, so code that filters by comparison must be written with it in mind.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A ring needs at least three corners and an area above a small floor. The tiny triangle has an
// area of 5e-9 and is dropped. A NaN corner makes the area NaN, so a rule phrased as "drop when
// below the floor" would let that ring through.
TEST(ViewerDrawing, PolygonRuleDropsDegenerateRingsAndKeepsEitherOrientation) {
  const std::vector<Point> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The same square walked the other way, so its signed area is -1 instead of 1. Both must be
  // kept, which means the rule has to use the magnitude.
  const std::vector<Point> cw{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  struct Case {
    const char* name;
    std::vector<Point> ring;
    bool kept;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"two points", {{0, 0}, {5, 5}}, false},
      {"three collinear", {{0, 0}, {1, 1}, {2, 2}}, false},
      {"NaN coordinate", {{0, 0}, {1, 0}, {kNaN, 1}}, false},
      {"area far below the floor", {{0, 0}, {1e-4, 0}, {0, 1e-4}}, false},
      {"unit square anticlockwise", ccw, true},
      {"unit square clockwise", cw, true},
  };
  for (const Case& c : cases) {
    Drawing drawing("test");
    drawing.add_polygon(StyleKind::Junction, c.ring);
    ASSERT_EQ(drawing.shapes.size(), c.kept ? 1U : 0U) << c.name;
    // A dropped ring leaves the list empty, so there is no shapes[0] to look at.
    if (!c.kept) continue;
    const auto* polygon = std::get_if<PolygonShape>(&drawing.shapes[0].detail);
    ASSERT_NE(polygon, nullptr) << c.name;
    EXPECT_EQ(polygon->points, c.ring) << c.name << ": points kept in the order given";
    EXPECT_EQ(polygon->style, Style(StyleKind::Junction));
  }
}

TEST(ViewerDrawing, AddAtLevelWrapsOnlyOffTheGround) {
  Drawing drawing("test");
  // Level 0 is the ground and the shape is stored as it is; any other level, negative ones
  // included, puts a group around it.
  drawing.add_at_level(0, Shape::point(StyleKind::Node, 1, 2));
  drawing.add_at_level(-1, Shape::polyline(StyleKind::Boundary, {{0, 0}, {1, 0}}));
  ASSERT_EQ(drawing.shapes.size(), 2U);
  EXPECT_EQ(drawing.shapes[0].kind(), ShapeKind::Point);
  EXPECT_EQ(drawing.shapes[0].level(), 0);
  EXPECT_EQ(drawing.shapes[1].kind(), ShapeKind::Level);
  EXPECT_EQ(drawing.shapes[1].level(), -1);
  EXPECT_EQ(drawing.shapes[1].innermost().kind(), ShapeKind::Polyline);
  EXPECT_EQ(drawing.shapes[1].style(), Style(StyleKind::Boundary));
  // A nest of groups: the outermost gives the level, the innermost the style.
  const Shape nested =
      Shape::at_level(2, Shape::at_level(-3, Shape::point(StyleKind::Agent, 0, 0)));
  // Levels are not added up: the inner -3 is ignored and the nest reports 2.
  EXPECT_EQ(nested.level(), 2);
  EXPECT_EQ(nested.style(), Style(StyleKind::Agent));
}

// Nine shapes give seven entries, as agent and broken white each occur twice. The order is that of
// the styles, so solid white precedes broken white though it was added later. Solid and broken
// markings of the other colour are separate styles with one label, hence "lane line" twice.
TEST(ViewerDrawing, LegendListsEachStyleOnceInStyleOrderThroughLevels) {
  Drawing drawing("test");
  const std::vector<Point> line{{0, 0}, {1, 0}};
  drawing.add(Shape::polyline(StyleKind::Agent, line));
  drawing.add(Shape::polyline(Style::marking(MarkingColour::White, true), line));
  drawing.add(Shape::polyline(Style::marking(MarkingColour::Other, true), line));
  drawing.add_at_level(-1, Shape::polyline(StyleKind::Terrain, line));
  drawing.add(Shape::polyline(Style::marking(MarkingColour::White, false), line));
  drawing.add(Shape::polyline(Style::marking(MarkingColour::Other, false), line));
  drawing.add(Shape::polyline(Style::marking(MarkingColour::Yellow, true), line));
  drawing.add(Shape::polyline(StyleKind::Agent, line));
  drawing.add(Shape::polyline(Style::marking(MarkingColour::White, true), line));

  std::vector<std::string> labels;
  for (const Style& style : drawing.legend_styles()) labels.emplace_back(legend_label(style));
  EXPECT_EQ(labels, (std::vector<std::string>{"ground", "solid white", "broken white",
                                              "broken yellow", "lane line", "lane line",
                                              "agent"}));
}

TEST(ViewerDrawing, StyleClassesLabelsAndSwatches) {
  struct Case {
    Style style;
    const char* css_class;
    const char* label;
    Swatch swatch;
  };
  // A marking's class string grows from the base class by its colour and then kv-broken, separated
  // by spaces. The label of the other colour does not tell solid from broken.
  const Case cases[] = {
      {StyleKind::Terrain, "kv-terrain", "ground", Swatch::Rectangle},
      {StyleKind::Casing, "kv-casing", "bridge deck", Swatch::Rectangle},
      {StyleKind::Sidewalk, "kv-sidewalk", "pavement", Swatch::Rectangle},
      {StyleKind::Boundary, "kv-boundary", "road boundary", Swatch::Line},
      {Style::marking(MarkingColour::White, false), "kv-mark kv-mark-white", "solid white",
       Swatch::Line},
      {Style::marking(MarkingColour::Yellow, true), "kv-mark kv-mark-yellow kv-broken",
       "broken yellow", Swatch::Line},
      {Style::marking(MarkingColour::Other, true), "kv-mark kv-mark-other kv-broken",
       "lane line", Swatch::Line},
      {StyleKind::Centre, "kv-center", "lane centre", Swatch::Line},
      {StyleKind::Track, "kv-track", "driven route", Swatch::Line},
      {StyleKind::StopLine, "kv-stop-line", "stop line", Swatch::Line},
      {StyleKind::Node, "kv-node", "node", Swatch::Circle},
      {StyleKind::TrafficLight, "kv-traffic-light", "traffic light", Swatch::Rectangle},
      {StyleKind::Agent, "kv-agent", "agent", Swatch::Rectangle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(style_class(c.style), c.css_class);
    EXPECT_EQ(legend_label(c.style), c.label) << c.css_class;
    EXPECT_EQ(legend_swatch(c.style), c.swatch) << c.css_class;
  }
  // Colour and broken flag matter for markings only.
  Style odd(StyleKind::Centre);
  odd.broken = true;
  EXPECT_EQ(odd, Style(StyleKind::Centre));
  EXPECT_EQ(style_class(odd), "kv-center");
}

TEST(ViewerDrawing, BoundsTakeFinitePointsOnly) {
  Drawing wide("test");
  // A width of 4 reaches 2 to every side of a point, so even a line of one point has an extent.
  wide.add(Shape::wide_polyline(StyleKind::Surface, 4, {{0, 0}}));
  EXPECT_EQ(wide.bounds(), (Bounds{-2, -2, 2, 2}));

  Drawing nothing_finite("test");
  // One bad coordinate discards the whole point: the 0 beside the NaN does not count either. With
  // nothing left the result is nullopt, as for an empty drawing.
  nothing_finite.add(Shape::polyline(StyleKind::Centre, {{kNaN, 0}, {0, kInf}}));
  nothing_finite.add(Shape::point(StyleKind::Node, kNaN, kNaN));
  EXPECT_EQ(nothing_finite.bounds(), std::nullopt);
  EXPECT_EQ(Drawing("empty").bounds(), std::nullopt);

  Drawing mixed("test");
  // Only (1,5) and (2,-1) count, so neither the 100 nor the -3 widens the bounds. The box centred
  // on 10,0 spans 9 to 11 and sets the right edge, although it lies inside a level.
  mixed.add(Shape::polyline(StyleKind::Centre, {{1, 5}, {kNaN, 100}, {-3, kInf}, {2, -1}}));
  mixed.add_at_level(1, Shape::oriented_box(StyleKind::Agent, 10, 0, 2, 2, 0));
  EXPECT_EQ(mixed.bounds(), (Bounds{1, -1, 11, 5}));
}

TEST(ViewerDrawing, OrientedBoxCornersInOrderThroughLevels) {
  // With angle 0 the length 4 runs along x and the width 2 along y. The corners start at the front
  // right, (10 + 2, 20 - 1), and go round anticlockwise.
  const Shape box = Shape::oriented_box(StyleKind::Agent, 10, 20, 4, 2, 0);
  EXPECT_EQ(oriented_box_corners(box),
            (std::array<Point, 4>{{{12, 19}, {12, 21}, {8, 21}, {8, 19}}}));
  EXPECT_EQ(shape_points(box), (std::vector<Point>{{12, 19}, {12, 21}, {8, 21}, {8, 19}}));

  // A quarter turn takes the first offset (2,-1) to (1,2), so that corner lands on (11,22). The
  // cosine of the rounded pi / 2 is not exactly zero, hence the tolerance below.
  const Shape turned = Shape::at_level(
      -1, Shape::oriented_box(StyleKind::Agent, 10, 20, 4, 2, std::numbers::pi / 2));
  const auto corners = oriented_box_corners(turned);
  ASSERT_TRUE(corners.has_value());
  const Point expected[] = {{11, 22}, {9, 22}, {9, 18}, {11, 18}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR((*corners)[i].x, expected[i].x, 1e-12) << i;
    EXPECT_NEAR((*corners)[i].y, expected[i].y, 1e-12) << i;
  }
  EXPECT_EQ(oriented_box_corners(Shape::point(StyleKind::Node, 0, 0)), std::nullopt);
}

TEST(ViewerDrawing, ShapePointsOfEachKind) {
  // Each point of a wide line yields two opposite corners of a square of half the width around it:
  // (10,4) with width 2 gives (9,3) and (11,5). These cover the extent and do not trace the line's
  // edge.
  EXPECT_EQ(shape_points(Shape::wide_polyline(StyleKind::Track, 2, {{0, 0}, {10, 4}})),
            (std::vector<Point>{{-1, -1}, {1, 1}, {9, 3}, {11, 5}}));
  EXPECT_EQ(shape_points(Shape::point(StyleKind::Node, 3, 4)), (std::vector<Point>{{3, 4}}));
  EXPECT_EQ(shape_points(Shape::at_level(1, Shape::polyline(StyleKind::Centre, {{1, 2}, {3, 4}}))),
            (std::vector<Point>{{1, 2}, {3, 4}}));
}

// Level is compared first, then style, and equal shapes keep the order they were added in. The
// trailing numbers are the positions the expectation refers to.
TEST(ViewerDrawing, DrawOrderIsStableByLevelThenStyle) {
  Drawing drawing("test");
  const std::vector<Point> line{{0, 0}, {1, 0}};
  drawing.add(Shape::polyline(StyleKind::Agent, line));                            // 0
  drawing.add(Shape::polyline(StyleKind::Centre, line));                           // 1
  drawing.add_at_level(-1, Shape::polyline(StyleKind::Boundary, line));            // 2
  drawing.add(Shape::polyline(StyleKind::Terrain, line));                          // 3
  drawing.add_at_level(1, Shape::polyline(StyleKind::Terrain, line));              // 4
  drawing.add_at_level(-2, Shape::polyline(StyleKind::Agent, line));               // 5
  drawing.add(Shape::polyline(StyleKind::Centre, line));                           // 6
  drawing.add(Shape::polyline(Style::marking(MarkingColour::White, true), line));  // 7
  drawing.add(Shape::polyline(Style::marking(MarkingColour::White, false), line)); // 8
  drawing.add_at_level(-1, Shape::polyline(StyleKind::Terrain, line));             // 9

  std::vector<std::size_t> order;
  for (const Shape* shape : shapes_in_draw_order(drawing)) {
    // Subtracting the start of the vector turns a pointer into a position. This works only if the
    // pointers refer to the drawing's own shapes, not to copies, and the vector is not changed
    // meanwhile.
    order.push_back(static_cast<std::size_t>(shape - drawing.shapes.data()));
  }
  EXPECT_EQ(order, (std::vector<std::size_t>{5, 9, 2, 3, 8, 7, 1, 6, 0, 4}));
}

}  // namespace
}  // namespace korvane::viewer
