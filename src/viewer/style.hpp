// The seventeen styles a drawing's shapes are drawn in. A style's place in StyleKind is both
// the draw order among shapes of one level and the legend order; a marking further carries
// its colour and whether it is broken, and orders by colour, then solid before broken.
//
//   Style centre = StyleKind::Centre;                         // class "kv-center"
//   Style lane_line = Style::marking(MarkingColour::Yellow, true);
//   style_class(lane_line)   -> "kv-mark kv-mark-yellow kv-broken"
//   legend_label(lane_line)  -> "broken yellow"
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::viewer {

enum class StyleKind : std::uint8_t {
  Terrain,
  Building,
  Junction,
  Casing,  // a bridge deck
  Surface,
  Sidewalk,
  Boundary,
  Marking,
  Centre,
  Track,
  Movement,
  Crosswalk,
  StopLine,
  Node,
  TrafficLight,
  TrafficSign,
  Agent,
};

inline constexpr int kStyleKinds = 17;

enum class MarkingColour : std::uint8_t { White, Yellow, Other };

// How the legend shows a style beside its label.
enum class Swatch : std::uint8_t { Rectangle, Line, Circle };

struct Style {
  StyleKind kind = StyleKind::Terrain;
  // Markings only; any other kind ignores them, in comparisons too.
  MarkingColour colour = MarkingColour::White;
  bool broken = false;

  constexpr Style() = default;
  constexpr Style(StyleKind style_kind) : kind(style_kind) {}  // implicit: a kind is a style
  static constexpr Style marking(MarkingColour marking_colour, bool is_broken) {
    Style style(StyleKind::Marking);
    style.colour = marking_colour;
    style.broken = is_broken;
    return style;
  }

  // Style order: the kind, then for markings the colour, then solid before broken.
  friend constexpr std::strong_ordering operator<=>(const Style& a, const Style& b) {
    if (a.kind != b.kind || a.kind != StyleKind::Marking) return a.kind <=> b.kind;
    if (a.colour != b.colour) return a.colour <=> b.colour;
    return a.broken <=> b.broken;
  }
  friend constexpr bool operator==(const Style& a, const Style& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }
};

// The CSS class text the SVG writer gives a shape or swatch of this style: "kv-terrain", ...,
// "kv-mark kv-mark-white" (" kv-broken" appended for a broken marking).
std::string style_class(const Style& style);

// The legend's words for the style: "ground", ..., "solid white", "broken yellow"; a marking
// of the other colour is "lane line", broken or not.
std::string_view legend_label(const Style& style);

Swatch legend_swatch(const Style& style);

}  // namespace korvane::viewer
