// A Drawing (drawing.hpp) as one SVG document: a plan view fitted into a canvas of at most
// 760 × 500 and at least 320 × 180, a margin of 16 all round, y flipped to point down, the
// shapes in draw order, the legend of the styles used below the canvas, and the drawing's
// title and notes as the document's title and description. Colours come from the style sheet
// (svg_style_sheet.hpp) through each element's class. No line breaks or indentation are
// added: the document is one line unless a title, note or label holds a break of its own.
//
//   <svg xmlns=".." viewBox="0 0 792 249" width="792" height="249" class="korvane-view"
//   role="img"><title>..</title><desc>..</desc><style>..</style><g>(shapes)</g>
//   <g class="kv-legend">(swatch, label per style)</g></svg>
//
// A drawing without a finite point shows "nothing to draw" in place of shapes and legend.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "viewer/drawing.hpp"

namespace korvane::viewer {

// Where the drawing lies in the document.
struct SvgFrame {
  bool has_bounds = false;         // the drawing has a finite point
  Bounds bounds;                   // the drawing's bounds; all 0 without them
  double dx = 1;                   // extent in x, one metre at least, finite
  double dy = 1;                   // extent in y, one metre at least, finite
  double scale = 1;                // document units per metre: min(760 / dx, 500 / dy)
  double width = 0;                // canvas W: max(scale · dx, 320)
  double height = 0;               // canvas H: max(scale · dy, 180)
  double full_width = 0;           // W + 32
  double full_height = 0;          // H + 32 + the legend's height
  std::size_t legend_columns = 1;  // max(floor(full width / 166), 1)
  std::size_t legend_rows = 0;     // the legend's styles over its columns, rounded up

  // The document point of a drawing point: centred along the axis the content does not fill.
  Point map(Point p) const;
};

// The frame of a drawing whose legend lists `legend_count` styles.
SvgFrame svg_frame(const Drawing& drawing, std::size_t legend_count);

// The document's text. It cannot fail.
std::string write_svg(const Drawing& drawing);

// A `points` attribute's value: "X,Y" for every point whose x and y are both finite, joined by
// one space; empty when none is.
std::string svg_points(const SvgFrame& frame, std::span<const Point> points);

// Appends the shape's element (a level group as a `g` holding its inner shape).
void write_shape(std::string& out, const SvgFrame& frame, const Shape& shape);

// "&", "<", ">" and the double quote as references, every other character kept, the
// apostrophe included; a character XML cannot hold (a control character, a byte that is not
// UTF-8) becomes U+FFFD so that the document stays well-formed.
std::string escape_xml(std::string_view text);
void append_escaped_xml(std::string& out, std::string_view text);

// A number in the document: rounded to hundredths, halves away from zero, with trailing zeros
// and a bare point dropped: 2, 0.13, 12.5, 100; "0" for -0, anything that rounds to it and
// anything not finite. A finite number writes its digits, never an exponent.
std::string format_number(double value);
void append_number(std::string& out, double value);

}  // namespace korvane::viewer
