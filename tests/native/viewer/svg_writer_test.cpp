/*
 * Pins the SVG text that write_svg makes from a Drawing, the layout figures that svg_frame
 * computes for it, and the helpers for numbers, escaping and the style sheet. Small drawings are
 * compared with whole expected documents built by head. Larger ones are read back through parse
 * into a Parsed, and elements and attribute_names then reduce the tree to lists of strings, so
 * that order and nesting can be compared. The expected positions all follow from one layout: a
 * margin of 16, a scaled canvas, then legend rows 21 high.
 */
#include "viewer/svg_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "support/number.hpp"
#include "viewer/svg_style_sheet.hpp"

namespace korvane::viewer {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The style sheet as every document carries it.
constexpr std::string_view kSheet =
    "<style>"
    ".korvane-view{font-family:ui-sans-serif,system-ui,-apple-system,'Segoe UI',sans-serif}"
    ".korvane-view :where(polyline,polygon,line,rect){stroke-linejoin:round;stroke-linecap:round}"
    ".kv-terrain{fill:var(--kv-terrain-fill,rgba(101,163,13,.16));stroke:var(--kv-terrain,#65a30d);stroke-width:.5}"
    ".kv-sidewalk{fill:var(--kv-sidewalk-fill,rgba(148,163,184,.30));stroke:var(--kv-sidewalk,#94a3b8);stroke-width:.6}"
    ".kv-building{fill:var(--kv-building-fill,rgba(120,113,108,.22));stroke:var(--kv-building,#78716c);stroke-width:.6}"
    ".kv-junction{fill:var(--kv-junction-fill,rgba(37,99,235,.10));stroke:var(--kv-junction,#60a5fa);stroke-width:1}"
    ".kv-casing{fill:var(--kv-casing-fill,rgba(51,65,85,.55));stroke:var(--kv-casing,#334155);stroke-width:1.2}"
    ".kv-below{opacity:.45}"
    ".kv-below :where(polyline,polygon){stroke-dasharray:4 3}"
    ".kv-surface{fill:var(--kv-surface,rgba(100,116,139,.16));stroke:var(--kv-surface,rgba(100,116,139,.16));stroke-linecap:butt}"
    ".kv-boundary{stroke:var(--kv-boundary,#64748b);stroke-width:1.6}"
    ".kv-mark{stroke-width:1.1}"
    ".kv-mark-white{stroke:var(--kv-mark-white,#9ca3af)}"
    ".kv-mark-yellow{stroke:var(--kv-mark-yellow,#d4a017)}"
    ".kv-mark-other{stroke:var(--kv-mark-other,#94a3b8)}"
    ".kv-broken{stroke-dasharray:6 5}"
    ".kv-center{stroke:var(--kv-center,#2563eb);stroke-width:1}"
    ".kv-track{stroke:var(--kv-track,#f97316);stroke-width:2}"
    ".kv-movement{stroke:var(--kv-movement,#a855f7);stroke-width:.9;stroke-dasharray:3 4}"
    ".kv-crosswalk{fill:var(--kv-crosswalk-fill,rgba(16,185,129,.18));stroke:var(--kv-crosswalk,#10b981);stroke-width:1}"
    ".kv-stop-line{stroke:var(--kv-stop-line,#ef4444);stroke-width:2.4}"
    ".kv-node{fill:var(--kv-node,#64748b);stroke:none}"
    ".kv-traffic-light{fill:var(--kv-traffic-light,#ef4444);stroke:none}"
    ".kv-traffic-sign{fill:var(--kv-traffic-sign,#eab308);stroke:none}"
    ".kv-agent{fill:var(--kv-agent-fill,rgba(14,165,233,.35));stroke:var(--kv-agent,#0ea5e9);stroke-width:1}"
    ".kv-label{fill:var(--kv-text,#64748b);font-size:13px}"
    ".kv-empty{fill:var(--kv-text,#64748b);font-size:13px}"
    "</style>";

// Ends every description, after the notes of the drawing if it has some.
constexpr std::string_view kPlanView =
    "A plan view: the heights, grades and cross-fall in the file are not in this drawing.";

// The root is only a handle into the document, so it is valid just as long as this object lives.
// An xml_document can't be copied, which is why parse fills in an object owned by the test.
struct Parsed {
  pugi::xml_document document;
  pugi::xml_node root;
};

// Parses the text with a real XML reader; a failure fails the test.
void parse(const std::string& svg, Parsed& parsed) {
  // The parser works on its own copy of the text, so callers may pass a temporary string and still
  // use the tree afterwards.
  const pugi::xml_parse_result result = parsed.document.load_buffer(svg.data(), svg.size());
  // A fatal assertion only returns from this helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_TRUE(result) << result.description() << " at " << result.offset;
  parsed.root = parsed.document.document_element();
}

// Keeps the order in which the attributes were written, so tests can fix that order too.
std::vector<std::string> attribute_names(pugi::xml_node node) {
  std::vector<std::string> names;
  for (pugi::xml_attribute a : node.attributes()) names.emplace_back(a.name());
  return names;
}

// Every element below the root in document order: two spaces per depth below the root, its
// name, and "." and its class when it has one.
void walk(pugi::xml_node node, int depth, std::vector<std::string>& out) {
  for (pugi::xml_node child : node.children()) {
    // Text nodes are children as well and would otherwise show up as entries without a name.
    if (child.type() != pugi::node_element) continue;
    std::string entry(static_cast<std::size_t>(2 * depth), ' ');
    entry += child.name();
    // The class attribute is taken whole, so an element with several classes shows them with
    // spaces between.
    if (auto css = child.attribute("class")) entry += std::string(".") + css.value();
    out.push_back(entry);
    walk(child, depth + 1, out);
  }
}

std::vector<std::string> elements(pugi::xml_node root) {
  std::vector<std::string> out;
  walk(root, 0, out);
  return out;
}

// Builds the expected document up to the end of the style sheet. Title and description go in as
// given, so a caller must pass text that needs no escaping.
std::string head(std::string_view size, std::string_view title, std::string_view description) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  svg += size;
  svg += "\" width=\"";
  // The size is one string split at its space: "792 249" gives the view box 0 0 792 249, the width
  // 792 and the height 249.
  svg += size.substr(0, size.find(' '));
  svg += "\" height=\"";
  svg += size.substr(size.find(' ') + 1);
  svg += "\" class=\"korvane-view\" role=\"img\"><title>";
  svg += title;
  svg += "</title><desc>";
  svg += description;
  svg += "</desc>";
  svg += kSheet;
  return svg;
}

// Compared as a whole list, so the order counts and no other attribute may appear on the root.
const std::vector<std::string> kRootAttributes{"xmlns", "viewBox", "width",
                                               "height", "class", "role"};

TEST(SvgWriter, StyleSheetIsCopiedWhole) {
  EXPECT_EQ(svg_style_sheet(), kSheet);
  EXPECT_EQ(svg_style_sheet().size(), 1996U);
  // No rule is nested, so the closing braces count the rules. With the size above, this catches a
  // rule lost from the expected text itself.
  EXPECT_EQ(std::count(kSheet.begin(), kSheet.end(), '}'), 27);
}

TEST(SvgWriter, EmptyDrawingSaysNothingToDraw) {
  // With nothing to draw the canvas is 500 square, and a margin of 16 on each side makes 532. No
  // legend row is reserved, and the text sits at the middle, 266.
  const std::string svg = write_svg(Drawing());
  EXPECT_EQ(svg, head("532 532", "", kPlanView) +
                     "<text class=\"kv-empty\" x=\"266\" y=\"266\" text-anchor=\"middle\">"
                     "nothing to draw</text></svg>");
  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(svg, parsed));
  EXPECT_EQ(attribute_names(parsed.root), kRootAttributes);
  EXPECT_EQ(elements(parsed.root),
            (std::vector<std::string>{"title", "desc", "style", "text.kv-empty"}));
  EXPECT_EQ(std::string(parsed.root.child("desc").text().get()), kPlanView);
}

TEST(SvgWriter, OneCentreLine) {
  // The line is 10 wide, so the scale is 760 / 10 = 76. Its height of 0 counts as 1, giving 76,
  // and the canvas is kept at 180 high with the picture centred: the top is at 16 + (180 - 76) / 2
  // = 68, where the highest y lies.
  Drawing drawing("OpenDRIVE");
  drawing.add(Shape::polyline(StyleKind::Centre, {{0, 0}, {10, 0}}));
  const std::string svg = write_svg(drawing);
  EXPECT_EQ(svg, head("792 249", "OpenDRIVE", kPlanView) +
                     "<g><polyline class=\"kv-center\" fill=\"none\" points=\"16,68 776,68\"/></g>"
                     "<g class=\"kv-legend\"><line class=\"kv-center\" fill=\"none\" x1=\"16\" "
                     "y1=\"222.5\" x2=\"42\" y2=\"222.5\"/><text class=\"kv-label\" x=\"50\" "
                     "y=\"226.83\">lane centre</text></g></svg>");
  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(svg, parsed));
  EXPECT_EQ(attribute_names(parsed.root), kRootAttributes);
  EXPECT_EQ(elements(parsed.root),
            (std::vector<std::string>{"title", "desc", "style", "g", "  polyline.kv-center",
                                      "g.kv-legend", "  line.kv-center", "  text.kv-label"}));

  // The second argument is the number of legend entries. Here one row gives the full height 180 +
  // 32 + 21 + 16 = 249, and its middle lies at 16 + 180 + 16 + 10.5 = 222.5.
  const SvgFrame frame = svg_frame(drawing, 1);
  EXPECT_EQ(frame.scale, 76);
  EXPECT_EQ(frame.width, 760);
  EXPECT_EQ(frame.height, 180);
  EXPECT_EQ(frame.legend_columns, 4U);
  EXPECT_EQ(frame.legend_rows, 1U);
}

// An extent of 0 would make the scale a division by zero, so each direction counts as 1. The
// canvas is then 500 by 500, and the smallest x and largest y fall on the margin, at 16,16.
TEST(SvgWriter, ShapesAtOnePointSitAtTheCanvasCorner) {
  Drawing drawing("test");
  drawing.add(Shape::point(StyleKind::Node, 5, 5));
  drawing.add(Shape::polyline(StyleKind::Centre, {{5, 5}, {5, 5}}));
  const SvgFrame frame = svg_frame(drawing, 2);
  EXPECT_EQ(frame.dx, 1);
  EXPECT_EQ(frame.dy, 1);
  EXPECT_EQ(frame.width, 500);
  EXPECT_EQ(frame.height, 500);
  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(write_svg(drawing), parsed));
  const pugi::xml_node shapes = parsed.root.child("g");
  EXPECT_STREQ(shapes.child("polyline").attribute("points").value(), "16,16 16,16");
  EXPECT_STREQ(shapes.child("circle").attribute("cx").value(), "16");
  EXPECT_STREQ(shapes.child("circle").attribute("cy").value(), "16");
  EXPECT_STREQ(shapes.child("circle").attribute("r").value(), "2.6");
}

TEST(SvgWriter, NonFinitePointsAreLeftOut) {
  Drawing drawing("test");
  drawing.add(Shape::polyline(StyleKind::Boundary, {{kNaN, 0}, {1, kNaN}}));
  // The infinite point must drop out of the bounds as well as the points. If its y of 3 still
  // counted, the line would not lie at 68 as it does for two finite points.
  drawing.add(Shape::polyline(StyleKind::Centre, {{0, 0}, {kInf, 3}, {10, 0}}));
  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(write_svg(drawing), parsed));
  const pugi::xml_node boundary = parsed.root.child("g").child("polyline");
  EXPECT_STREQ(boundary.attribute("class").value(), "kv-boundary");
  // Reading a missing attribute gives an empty string too, so this first shows that the attribute
  // is there.
  EXPECT_TRUE(boundary.attribute("points"));
  EXPECT_STREQ(boundary.attribute("points").value(), "");
  EXPECT_STREQ(boundary.next_sibling().attribute("points").value(), "16,68 776,68");

  // Nothing finite at all: the empty document, with room kept for the legend's row.
  Drawing none("test");
  none.add(Shape::polyline(StyleKind::Boundary, {{kNaN, 0}, {1, kNaN}}));
  none.add(Shape::point(StyleKind::Node, kInf, 0));
  // The height is 500 + 32 + 21 + 16 = 569 and the text sits at half of it, 284.5. The legend
  // itself is not written.
  EXPECT_EQ(write_svg(none), head("532 569", "test", kPlanView) +
                                 "<text class=\"kv-empty\" x=\"266\" y=\"284.5\" "
                                 "text-anchor=\"middle\">nothing to draw</text></svg>");
}

// The distance between the two points, 2e308, overflows to infinity. The extent is held at the
// largest finite double instead, so dividing by it still gives a usable scale and the canvas comes
// out 500 square.
TEST(SvgWriter, CoordinatesTooFarApartStillFitAFiniteFrame) {
  Drawing drawing("test");
  drawing.add(Shape::polyline(StyleKind::Centre, {{-1e308, -1e308}, {1e308, 1e308}}));
  const SvgFrame frame = svg_frame(drawing, 1);
  EXPECT_EQ(frame.dx, std::numeric_limits<double>::max());
  EXPECT_EQ(frame.full_width, 532);
  EXPECT_EQ(frame.legend_columns, 3U);
  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(write_svg(drawing), parsed));
  EXPECT_STREQ(parsed.root.attribute("viewBox").value(), "0 0 532 569");
}

TEST(SvgWriter, FormatNumber) {
  struct Case {
    double value;
    const char* text;
  };
  // Halves round away from zero, so 0.125 gives 0.13 and -0.125 gives -0.13. 1.005 gives 1 because
  // its double lies just under the half: 100 times it is a little less than 100.5. Values that
  // round to zero lose their sign, and non-finite ones are written as 0.
  const Case cases[] = {
      {2.0, "2"},       {0.125, "0.13"}, {-0.125, "-0.13"}, {-0.004, "0"},  {12.5, "12.5"},
      {16, "16"},       {100, "100"},    {1.005, "1"},      {226.8333, "226.83"},
      {kInf, "0"},      {-kInf, "0"},    {kNaN, "0"},       {-0.0, "0"},    {1e-300, "0"},
      {-1234.5678, "-1234.57"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;

  // Huge finite numbers write their digits: no exponent, no "inf".
  for (const double huge : {1e300, 1e308, -1e308}) {
    const std::string text = format_number(huge);
    EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos) << text;
    EXPECT_EQ(text, support::fixed(huge, 0));
  }
  EXPECT_EQ(format_number(1e300).size(), 301U);
  EXPECT_EQ(format_number(1e308).size(), 309U);

  // Whatever the size: the two-decimal text of round(100·v)/100, trailing zeros and a bare
  // point dropped.
  const auto by_rule = [](double v) {
    // Two decimals mean that a point is present, so dropping zeros stops there and leaves those of
    // the whole number alone: 100.00 becomes 100. and then 100.
    std::string text = support::fixed(std::round(100 * v) / 100, 2);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? std::string("0") : text;
  };
  // Takes in decimal halves that doubles can't hold exactly, both signs, and values just below, at
  // and above 1e12, so a formatter that treats large numbers in another way must still agree with
  // the rule.
  for (const double v : {0.005, 0.015, -0.015, 2.675, 1234567.891, -98765.4321, 999999999999.99,
                         1e12 - 0.005, 1e12, 1e12 + 0.125, -3.5e12 - 0.375, 4.5e15, 123456789e9}) {
    EXPECT_EQ(format_number(v), by_rule(v)) << support::shortest(v);
  }
}

TEST(SvgWriter, LevelsGroupShapesBelowAndAbove) {
  // Shapes are added out of order on purpose. They must come out by level, from -2 up to 1, and
  // within a level by style: terrain comes before the centre line although it was added after it.
  Drawing drawing("test");
  drawing.add(Shape::polyline(StyleKind::Centre, {{-5, 0}, {15, 0}}));
  drawing.add_at_level(1, Shape::oriented_box(StyleKind::Building, 5, 0, 2, 1, 0));
  drawing.add_at_level(-1, Shape::wide_polyline(StyleKind::Surface, 3, {{0, 0}, {10, 0}}));
  drawing.add_at_level(-2, Shape::polyline(StyleKind::Boundary, {{0, 1}, {10, 1}}));
  drawing.add_at_level(-1, Shape::polyline(StyleKind::Boundary, {{0, -1}, {10, -1}}));
  drawing.add(Shape::polyline(StyleKind::Terrain, {{0, 0}, {10, 0}}));

  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(write_svg(drawing), parsed));
  // Shapes below level 0 sit in kv-below groups and those above in kv-above, while level 0 has no
  // group of its own. The legend follows an order of its own, with building second although it is
  // drawn last, and boundary is listed once for its two shapes.
  EXPECT_EQ(elements(parsed.root),
            (std::vector<std::string>{"title", "desc", "style", "g",
                                      "  g.kv-below", "    polyline.kv-boundary",
                                      "  g.kv-below", "    polyline.kv-surface",
                                      "  g.kv-below", "    polyline.kv-boundary",
                                      "  polyline.kv-terrain", "  polyline.kv-center",
                                      "  g.kv-above", "    polygon.kv-building",
                                      "g.kv-legend", "  rect.kv-terrain", "  text.kv-label",
                                      "  rect.kv-building", "  text.kv-label",
                                      "  rect.kv-surface", "  text.kv-label",
                                      "  line.kv-boundary", "  text.kv-label",
                                      "  line.kv-center", "  text.kv-label"}));
  // Bounds -5..15 by -1.5..1.5: scale 38, canvas 760 by 180. The wide line's stroke scales
  // with the picture.
  const pugi::xml_node wide = parsed.root.child("g").find_child_by_attribute("class", "kv-below")
                                  .next_sibling()
                                  .first_child();
  // The sheet gives the surface class a fill. A style attribute overrides a sheet rule, which a
  // plain fill attribute would not.
  EXPECT_STREQ(wide.attribute("style").value(), "fill:none");
  // The width of 3 in drawing units times the scale of 38.
  EXPECT_STREQ(wide.attribute("stroke-width").value(), "114");
  EXPECT_EQ(attribute_names(wide),
            (std::vector<std::string>{"class", "style", "stroke-width", "points"}));
  // The box's corners in their order, y flipped.
  const pugi::xml_node box = parsed.root.child("g").find_child_by_attribute("class", "kv-above")
                                 .first_child();
  // The box is centred on 5,0 and measures 2 by 1. Its corner 6,-0.5 gives x = 16 + (6 + 5) * 38 =
  // 434. The picture is 114 high and centred in 180, which adds 33, so y = 16 + 33 + (1.5 + 0.5) *
  // 38 = 125.
  EXPECT_STREQ(box.attribute("points").value(), "434,125 434,87 358,87 358,125");
}

TEST(SvgWriter, LegendGridAndMarkingEntries) {
  Drawing drawing("test");
  const std::vector<Point> line{{0, 0}, {10, 0}};
  for (const StyleKind kind : {StyleKind::Terrain, StyleKind::Building, StyleKind::Junction,
                               StyleKind::Casing, StyleKind::Surface, StyleKind::Sidewalk,
                               StyleKind::Boundary, StyleKind::Centre, StyleKind::Node}) {
    drawing.add(Shape::polyline(kind, line));
  }
  // Nine entries in four columns need three rows, the last holding a single entry.
  const SvgFrame frame = svg_frame(drawing, 9);
  EXPECT_EQ(frame.full_width, 792);
  EXPECT_EQ(frame.legend_rows, 3U);
  EXPECT_EQ(frame.full_height, 180 + 32 + 3 * 21 + 16);

  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(write_svg(drawing), parsed));
  std::vector<std::string> placed;
  // The first group holds the shapes, and the one after it is the legend.
  for (pugi::xml_node label : parsed.root.child("g").next_sibling().children("text")) {
    placed.push_back(std::string(label.text().get()) + " " + label.attribute("x").value() + "," +
                     label.attribute("y").value());
  }
  // Columns are 760 / 4 = 190 apart and rows 21 apart, filled from left to right and then
  // downwards.
  EXPECT_EQ(placed, (std::vector<std::string>{
                        "ground 50,226.83", "building 240,226.83", "junction 430,226.83",
                        "bridge deck 620,226.83", "lane surface 50,247.83", "pavement 240,247.83",
                        "road boundary 430,247.83", "lane centre 620,247.83", "node 50,268.83"}));
  // The circle lies in the middle of its swatch, which runs from 16 to 42, and in the middle of
  // the third row: 222.5 + 2 * 21 = 264.5.
  const pugi::xml_node node_swatch = parsed.root.child("g").next_sibling().child("circle");
  EXPECT_STREQ(node_swatch.attribute("cx").value(), "29");
  EXPECT_STREQ(node_swatch.attribute("cy").value(), "264.5");
  const pugi::xml_node rect = parsed.root.child("g").next_sibling().child("rect");
  EXPECT_EQ(attribute_names(rect),
            (std::vector<std::string>{"class", "x", "y", "width", "height"}));
  EXPECT_STREQ(rect.attribute("y").value(), "217.5");

  Drawing marks("test");
  // The flag selects the broken form. Broken white is added before solid white, yet the legend
  // lists solid first, and solid yellow is missing because no shape uses it.
  marks.add(Shape::polyline(Style::marking(MarkingColour::White, true), line));
  marks.add(Shape::polyline(Style::marking(MarkingColour::White, false), line));
  marks.add(Shape::polyline(Style::marking(MarkingColour::Other, true), line));
  marks.add(Shape::polyline(Style::marking(MarkingColour::Other, false), line));
  marks.add(Shape::polyline(Style::marking(MarkingColour::Yellow, true), line));
  Parsed marked;
  ASSERT_NO_FATAL_FAILURE(parse(write_svg(marks), marked));
  std::vector<std::string> legend;
  for (pugi::xml_node entry : marked.root.child("g").next_sibling().children()) {
    legend.push_back(std::string(entry.name()) + " " +
                     (entry.name() == std::string("text") ? entry.text().get()
                                                          : entry.attribute("class").value()));
  }
  // Both lines of the other colour carry the same label and differ only in their class.
  EXPECT_EQ(legend, (std::vector<std::string>{
                        "line kv-mark kv-mark-white", "text solid white",
                        "line kv-mark kv-mark-white kv-broken", "text broken white",
                        "line kv-mark kv-mark-yellow kv-broken", "text broken yellow",
                        "line kv-mark kv-mark-other", "text lane line",
                        "line kv-mark kv-mark-other kv-broken", "text lane line"}));
}

TEST(SvgWriter, TextsAreEscaped) {
  Drawing drawing("a & b <c> \"d\" it's");
  // XML 1.0 does not allow the bell character even as a reference, so it is replaced by U+FFFD.
  // The space after the escape also ends it, since more hex digits would be read as part of it.
  drawing.notes = {"x < y", "z & \"w\"", "bell \x07 here"};
  drawing.add(Shape::point(StyleKind::Node, 0, 0));
  const std::string svg = write_svg(drawing);
  EXPECT_NE(svg.find("<title>a &amp; b &lt;c&gt; &quot;d&quot; it's</title>"), std::string::npos);
  // Notes are joined with a middle dot between spaces, and the plan view sentence comes last.
  EXPECT_NE(svg.find(std::string("<desc>x &lt; y \xC2\xB7 z &amp; &quot;w&quot; \xC2\xB7 bell "
                                 "\xEF\xBF\xBD here \xC2\xB7 ") +
                     std::string(kPlanView) + "</desc>"),
            std::string::npos);
  Parsed parsed;
  ASSERT_NO_FATAL_FAILURE(parse(svg, parsed));
  // Reading the document back gives the title as it was before escaping.
  EXPECT_STREQ(parsed.root.child("title").text().get(), "a & b <c> \"d\" it's");
  // The apostrophe is left alone; the writer puts attribute values in double quotes, where it
  // needs no escape.
  EXPECT_EQ(escape_xml("'&<>\""), "'&amp;&lt;&gt;&quot;");
}

}  // namespace
}  // namespace korvane::viewer
