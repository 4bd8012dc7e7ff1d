// A drawing's shapes as short texts, for tables of expected drawings:
//   "kv-center 0,0 10,0"   "kv-surface w3.2 0,0 10,0"   "kv-node 1.5,2"
//   "kv-polygon kv-crosswalk 0,0 1,0 1,1"   "kv-agent 5,1 l4.6 w2 h0.5"
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "support/number.hpp"
#include "viewer/drawing.hpp"
#include "viewer/style.hpp"

namespace korvane::viewer::fixtures {

// Coordinates are not rounded first, so floating-point noise from a calculation can show up in the
// text.
inline std::string point_text(double x, double y) {
  return support::shortest(x) + "," + support::shortest(y);
}

// Each point brings its own leading space, so the result can be appended straight to a class; no
// points give an empty string.
inline std::string points_text(const std::vector<Point>& points) {
  std::string out;
  for (const Point& p : points) out += " " + point_text(p.x, p.y);
  return out;
}

inline std::string shape_text(const Shape& shape) {
  const std::string style = style_class(shape.style());
  return std::visit(
      [&](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        // Only the branch matching the held type is compiled, so each may use members the other
        // shapes lack.
        if constexpr (std::is_same_v<S, PolylineShape>) {
          return style + points_text(s.points);
        } else if constexpr (std::is_same_v<S, PolygonShape>) {
          return "polygon " + style + points_text(s.points);
        } else if constexpr (std::is_same_v<S, WidePolylineShape>) {
          return style + " w" + support::shortest(s.width) + points_text(s.points);
        } else if constexpr (std::is_same_v<S, PointShape>) {
          return style + " " + point_text(s.x, s.y);
        } else if constexpr (std::is_same_v<S, OrientedBoxShape>) {
          // Here h is the heading, not a height.
          return style + " " + point_text(s.centre_x, s.centre_y) + " l" +
                 support::shortest(s.length) + " w" + support::shortest(s.width) + " h" +
                 support::shortest(s.heading);
        } else {
          // Takes any type not named above, so it must have level and inner; a new shape kind
          // without them stops the build until it gets its own branch. The wrapped shape is
          // written by recursion.
          return "level " + std::to_string(s.level) + " " + shape_text(*s.inner);
        }
      },
      shape.detail);
}

// Keeps drawing order, one text per top-level shape.
inline std::vector<std::string> shape_texts(const Drawing& drawing) {
  std::vector<std::string> out;
  for (const Shape& shape : drawing.shapes) out.push_back(shape_text(shape));
  return out;
}

}  // namespace korvane::viewer::fixtures
