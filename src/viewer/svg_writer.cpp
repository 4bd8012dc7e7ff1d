/*
 * Writes a Drawing as one SVG string, built from front to back in a single buffer. write_svg gets
 * the legend's styles first, because their count decides the document's height, and svg_frame then
 * fixes the scale and canvas on which the later coordinates depend. Title, description and style
 * sheet follow, then the shapes through write_shape and the legend entries, or one line of text
 * when there are no bounds. The helpers only append, so the order of calls is the order of the
 * document.
 */
#include "viewer/svg_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

#include "support/number.hpp"
#include "support/xml_writer.hpp"
#include "viewer/svg_style_sheet.hpp"

namespace korvane::viewer {

namespace {

constexpr double kMaxWidth = 760;
constexpr double kMaxHeight = 500;
// The minimums enlarge the canvas but leave the scale alone, so a narrow drawing gets empty space
// at its sides instead of being stretched.
constexpr double kMinWidth = 320;
constexpr double kMinHeight = 180;
constexpr double kMargin = 16;
// Decides only how many columns fit; write_legend_entry spaces them by the canvas width over that
// count.
constexpr double kLegendColumnWidth = 166;
constexpr double kLegendRowHeight = 21;
constexpr double kSwatchLength = 26;
constexpr double kLabelGap = 34;  // from the swatch's left edge to the label
constexpr std::string_view kPointRadius = "2.6";
// A guess for reserving memory, not a limit: "123.45,678.90 " is 14 characters, and longer points
// just make the string grow.
constexpr std::size_t kReservedPerPoint = 14;
// Below this many hundredths (|v| under 1e12) a number is written from its whole hundredths.
constexpr double kWholeHundredths = 1e14;

// Appended without escaping, so it must stay free of markup characters.
constexpr std::string_view kPlanViewSentence =
    "A plan view: the heights, grades and cross-fall in the file are not in this drawing.";
constexpr std::string_view kNoteSeparator = " \xC2\xB7 ";  // " · "

// Elements written straight into the document's buffer:
//   start(out, "circle"); number(out, "cx", 4); attribute(out, "r", "2.6"); out += "/>";
void start(std::string& out, std::string_view name) {
  out += '<';
  out += name;
}

// Every attribute value is the writer's own (numbers, point lists, class words): nothing in it
// needs escaping. Texts from the drawing are content only.
void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

void number(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value);
  out += '"';
}

// For elements with content; an element without any is closed by its caller with "/>".
void end(std::string& out, std::string_view name) {
  out += "</";
  out += name;
  out += '>';
}

// Each note is followed by the separator, so the fixed sentence always ends the list: "a · b · A
// plan view: ...". Without notes it stands alone.
void write_description(std::string& out, const Drawing& drawing) {
  out += "<desc>";
  for (const std::string& note : drawing.notes) {
    append_escaped_xml(out, note);
    out += kNoteSeparator;
  }
  out += kPlanViewSentence;
  end(out, "desc");
}

// Entries run left to right, then down. With a 760 by 180 canvas and 4 columns, k = 5 is column 1,
// row 1: x = 190 + 16 = 206 and y = 21 + 212 + 10.5 = 243.5, the middle of its row.
void write_legend_entry(std::string& out, const SvgFrame& frame, const Style& style,
                        std::size_t k) {
  const auto columns = frame.legend_columns;
  const double column = static_cast<double>(k % columns);
  const double row = static_cast<double>(k / columns);
  const double x = column * (frame.width / static_cast<double>(columns)) + kMargin;
  const double y = row * kLegendRowHeight + (frame.height + 2 * kMargin) + kLegendRowHeight / 2;
  const std::string css_class = style_class(style);
  switch (legend_swatch(style)) {
    case Swatch::Rectangle:
      start(out, "rect");
      attribute(out, "class", css_class);
      number(out, "x", x);
      // Half the height of 10 above y, so that the swatch is centred on the row.
      number(out, "y", y - 5);
      number(out, "width", kSwatchLength);
      attribute(out, "height", "10");
      break;
    case Swatch::Circle:
      start(out, "circle");
      attribute(out, "class", css_class);
      number(out, "cx", x + kSwatchLength / 2);
      number(out, "cy", y);
      attribute(out, "r", kPointRadius);
      break;
    case Swatch::Line:
      start(out, "line");
      attribute(out, "class", css_class);
      attribute(out, "fill", "none");
      number(out, "x1", x);
      number(out, "y1", y);
      number(out, "x2", x + kSwatchLength);
      number(out, "y2", y);
      break;
  }
  out += "/>";
  start(out, "text");
  attribute(out, "class", "kv-label");
  number(out, "x", x + kLabelGap);
  // SVG places text by its baseline; a third of kv-label's 13px font size lower makes the label
  // look centred on y. Change the two together.
  number(out, "y", y + 13.0 / 3.0);
  out += '>';
  append_escaped_xml(out, legend_label(style));
  end(out, "text");
}

}  // namespace

// Subtracting from max_y flips the axis, so north is up. The halved remainder centres the content:
// 10 m by 100 m has scale 5 and fills 50 of the 320 units across, so min_x lands at 135 + 16 =
// 151.
Point SvgFrame::map(Point p) const {
  return {(p.x - bounds.min_x) * scale + (width - dx * scale) / 2 + kMargin,
          (bounds.max_y - p.y) * scale + (height - dy * scale) / 2 + kMargin};
}

SvgFrame svg_frame(const Drawing& drawing, std::size_t legend_count) {
  SvgFrame frame;
  const std::optional<Bounds> bounds = drawing.bounds();
  frame.has_bounds = bounds.has_value();
  frame.bounds = bounds.value_or(Bounds{});
  // An extent under one metre counts as one metre; one too wide for a double (finite points
  // near both ends of its range) as the widest double, so that the frame stays finite.
  const auto extent = [](double low, double high) {
    return std::min(std::max(high - low, 1.0), std::numeric_limits<double>::max());
  };
  frame.dx = extent(frame.bounds.min_x, frame.bounds.max_x);
  frame.dy = extent(frame.bounds.min_y, frame.bounds.max_y);
  // One scale for both axes keeps the proportions, and the tighter axis sets it. For 1000 m by 100
  // m it is min(0.76, 5) = 0.76, giving a canvas of 760 by 180, the height raised from 76.
  frame.scale = std::min(kMaxWidth / frame.dx, kMaxHeight / frame.dy);
  frame.width = std::max(frame.scale * frame.dx, kMinWidth);
  frame.height = std::max(frame.scale * frame.dy, kMinHeight);
  frame.full_width = frame.width + 2 * kMargin;
  const auto columns = static_cast<std::size_t>(std::floor(frame.full_width / kLegendColumnWidth));
  // The present constants give 2 to 4 columns; the floor of 1 keeps the divisions by this count
  // valid if they change.
  frame.legend_columns = std::max<std::size_t>(columns, 1);
  // Integer division rounded up: 5 styles in 4 columns take (5 + 3) / 4 = 2 rows.
  frame.legend_rows = (legend_count + frame.legend_columns - 1) / frame.legend_columns;
  const double legend_height =
      legend_count > 0 ? static_cast<double>(frame.legend_rows) * kLegendRowHeight + kMargin : 0;
  frame.full_height = frame.height + 2 * kMargin + legend_height;
  return frame;
}

std::string write_svg(const Drawing& drawing) {
  const std::vector<Style> legend = drawing.legend_styles();
  // The frame must come before any output, since its full size goes into the opening tag.
  const SvgFrame frame = svg_frame(drawing, legend.size());

  std::string out;
  start(out, "svg");
  attribute(out, "xmlns", "http://www.w3.org/2000/svg");
  std::string view_box = "0 0 ";
  append_number(view_box, frame.full_width);
  view_box += ' ';
  append_number(view_box, frame.full_height);
  attribute(out, "viewBox", view_box);
  number(out, "width", frame.full_width);
  number(out, "height", frame.full_height);
  // The style sheet's font and line-join rules hang on this class.
  attribute(out, "class", "korvane-view");
  attribute(out, "role", "img");
  out += '>';

  out += "<title>";
  append_escaped_xml(out, drawing.title);
  end(out, "title");
  write_description(out, drawing);
  out += svg_style_sheet();

  if (frame.has_bounds) {
    out += "<g>";
    for (const Shape* shape : shapes_in_draw_order(drawing)) write_shape(out, frame, *shape);
    out += "</g>";
    if (!legend.empty()) {
      start(out, "g");
      attribute(out, "class", "kv-legend");
      out += '>';
      for (std::size_t k = 0; k < legend.size(); ++k) write_legend_entry(out, frame, legend[k], k);
      end(out, "g");
    }
  } else {
    start(out, "text");
    attribute(out, "class", "kv-empty");
    number(out, "x", frame.full_width / 2);
    number(out, "y", frame.full_height / 2);
    attribute(out, "text-anchor", "middle");
    out += ">nothing to draw";
    end(out, "text");
  }
  end(out, "svg");
  return out;
}

std::string svg_points(const SvgFrame& frame, std::span<const Point> points) {
  std::string text;
  text.reserve(points.size() * kReservedPerPoint);
  for (const Point& p : points) {
    // One NaN or infinity is dropped by itself; the points on either side are then joined
    // directly.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    const Point q = frame.map(p);
    // Tests the text, not the index, because the first points may have been skipped.
    if (!text.empty()) text += ' ';
    append_number(text, q.x);
    text += ',';
    append_number(text, q.y);
  }
  return text;
}

void write_shape(std::string& out, const SvgFrame& frame, const Shape& shape) {
  // Handled first and left by return, because a group closes with its own end tag and not with the
  // "/>" below. Level 0 counts as above; the style sheet has no rule for kv-above, so only
  // negative levels look different.
  if (const auto* group = std::get_if<LevelShape>(&shape.detail)) {
    start(out, "g");
    attribute(out, "class", group->level < 0 ? "kv-below" : "kv-above");
    out += '>';
    write_shape(out, frame, *group->inner);
    end(out, "g");
    return;
  }
  const std::string css_class = style_class(shape.style());
  if (const auto* line = std::get_if<PolylineShape>(&shape.detail)) {
    start(out, "polyline");
    attribute(out, "class", css_class);
    attribute(out, "fill", "none");
    attribute(out, "points", svg_points(frame, line->points));
  } else if (const auto* ring = std::get_if<PolygonShape>(&shape.detail)) {
    start(out, "polygon");
    attribute(out, "class", css_class);
    attribute(out, "points", svg_points(frame, ring->points));
  } else if (const auto* wide = std::get_if<WidePolylineShape>(&shape.detail)) {
    start(out, "polyline");
    attribute(out, "class", css_class);
    // An inline style, not a fill attribute: a class rule that sets a fill, as kv-surface does,
    // overrides an attribute but not this.
    attribute(out, "style", "fill:none");
    // The width scales with the drawing: 3.5 m at scale 2 is 7 units. As an attribute it yields to
    // CSS, so a stroke-width added to the shape's class would replace it.
    number(out, "stroke-width", wide->width * frame.scale);
    attribute(out, "points", svg_points(frame, wide->points));
  } else if (const auto* point = std::get_if<PointShape>(&shape.detail)) {
    const Point q = frame.map({point->x, point->y});
    start(out, "circle");
    attribute(out, "class", css_class);
    number(out, "cx", q.x);
    number(out, "cy", q.y);
    attribute(out, "r", kPointRadius);
  } else if (auto corners = oriented_box_corners(shape)) {
    start(out, "polygon");
    attribute(out, "class", css_class);
    attribute(out, "points", svg_points(frame, *corners));
  }
  out += "/>";
}

std::string escape_xml(std::string_view text) {
  std::string out;
  append_escaped_xml(out, text);
  return out;
}

// The attribute escaper also serves for element content. Escaping the greater-than sign as well
// keeps "]]>" out of the text, which XML forbids there.
void append_escaped_xml(std::string& out, std::string_view text) {
  support::append_xml_attribute_value(out, text,
                                      support::XmlAttributeEscapes{.greater_than = true});
}

std::string format_number(double value) {
  std::string out;
  append_number(out, value);
  return out;
}

void append_number(std::string& out, double value) {
  // SVG has no notation for NaN or infinity, so either would make the attribute invalid.
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // Rounded from the double 100·v, never from a decimal text; where 100·v overflows, v itself.
  const double hundredfold = 100 * value;
  if (std::fabs(hundredfold) < kWholeHundredths) {
    // k/100 as a double lies within 0.001 of k/100 here, so its two-decimal text is k/100's:
    // written from the integer k, without the cost of a general fixed-point conversion.
    const auto k = static_cast<std::int64_t>(std::round(hundredfold));
    // Catches -0.004 too, which rounds to zero and would otherwise be at risk of a sign.
    if (k == 0) {
      out += '0';
      return;
    }
    const std::uint64_t magnitude = k < 0 ? -static_cast<std::uint64_t>(k) : k;
    // The sign is written on its own because the whole part can be 0: -0.25 has k = -25 and
    // magnitude 25, giving "-", "0", ".25".
    if (k < 0) out += '-';
    support::append_uint(out, magnitude / 100);
    const int cents = static_cast<int>(magnitude % 100);
    if (cents != 0) {
      out += '.';
      // The tens digit is written even when it is 0: 3.07 leaves 7 cents and needs ".07", while
      // 12.5 leaves 50 and stops at ".5".
      out += static_cast<char>('0' + cents / 10);
      if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
    }
    return;
  }
  // Far from zero: the rounded value's exact digits, never an exponent.
  const double rounded = std::isfinite(hundredfold) ? std::round(hundredfold) / 100 : value;
  support::append_fixed(out, rounded, 2);
  // "12.50" -> "12.5", "16.00" -> "16"; the point is always there, so "100.00" stays "100".
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
}

}  // namespace korvane::viewer
