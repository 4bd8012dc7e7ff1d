/*
 * Answers three questions about a style, its CSS class, legend label and legend swatch, from one
 * constant table indexed by the style's kind. Markings are the exception: their class is extended,
 * and their label chosen, from the colour and the broken flag. The table's order is checked at
 * compile time, since the lookup relies on it.
 */
#include "viewer/style.hpp"

#include <array>

namespace korvane::viewer {

namespace {

struct StyleWords {
  StyleKind kind;
  std::string_view css_class;  // markings: built from the colour instead
  std::string_view label;      // markings: from the colour and broken flag instead
  Swatch swatch;
};

// Row i must describe the StyleKind with value i. A new kind needs its row here and a larger
// kStyleKinds.
constexpr std::array<StyleWords, kStyleKinds> kStyles{{
    {StyleKind::Terrain, "kv-terrain", "ground", Swatch::Rectangle},
    {StyleKind::Building, "kv-building", "building", Swatch::Rectangle},
    {StyleKind::Junction, "kv-junction", "junction", Swatch::Rectangle},
    {StyleKind::Casing, "kv-casing", "bridge deck", Swatch::Rectangle},
    {StyleKind::Surface, "kv-surface", "lane surface", Swatch::Rectangle},
    {StyleKind::Sidewalk, "kv-sidewalk", "pavement", Swatch::Rectangle},
    {StyleKind::Boundary, "kv-boundary", "road boundary", Swatch::Line},
    {StyleKind::Marking, "kv-mark", "", Swatch::Line},
    {StyleKind::Centre, "kv-center", "lane centre", Swatch::Line},
    {StyleKind::Track, "kv-track", "driven route", Swatch::Line},
    {StyleKind::Movement, "kv-movement", "movement", Swatch::Line},
    {StyleKind::Crosswalk, "kv-crosswalk", "crosswalk", Swatch::Rectangle},
    {StyleKind::StopLine, "kv-stop-line", "stop line", Swatch::Line},
    {StyleKind::Node, "kv-node", "node", Swatch::Circle},
    {StyleKind::TrafficLight, "kv-traffic-light", "traffic light", Swatch::Rectangle},
    {StyleKind::TrafficSign, "kv-traffic-sign", "traffic sign", Swatch::Rectangle},
    {StyleKind::Agent, "kv-agent", "agent", Swatch::Rectangle},
}};

// Also catches a row left out: the array's last element is then zero-initialised to kind Terrain,
// value 0, which does not match index 16.
constexpr bool table_in_order() {
  for (std::size_t i = 0; i < kStyles.size(); ++i) {
    if (static_cast<std::size_t>(kStyles[i].kind) != i) return false;
  }
  return true;
}
static_assert(table_in_order(), "one row per style kind, in StyleKind order");

// Indexes without a bounds check, so `kind` must be one of the enumerators.
const StyleWords& words(const Style& style) {
  return kStyles[static_cast<std::size_t>(style.kind)];
}

std::string_view colour_class(MarkingColour colour) {
  switch (colour) {
    case MarkingColour::White: return "kv-mark-white";
    case MarkingColour::Yellow: return "kv-mark-yellow";
    case MarkingColour::Other: return "kv-mark-other";
  }
  // Reached only by a value outside the enumerators; it is treated as Other.
  return "kv-mark-other";
}

}  // namespace

std::string style_class(const Style& style) {
  std::string text(words(style).css_class);
  // The base class stays first and the others follow after spaces, so a stylesheet can address all
  // markings or just one colour.
  if (style.kind == StyleKind::Marking) {
    text += ' ';
    text += colour_class(style.colour);
    if (style.broken) text += " kv-broken";
  }
  return text;
}

std::string_view legend_label(const Style& style) {
  // The table's label for markings is empty, so they must not take this path.
  if (style.kind != StyleKind::Marking) return words(style).label;
  switch (style.colour) {
    case MarkingColour::White: return style.broken ? "broken white" : "solid white";
    case MarkingColour::Yellow: return style.broken ? "broken yellow" : "solid yellow";
    case MarkingColour::Other: return "lane line";
  }
  return "lane line";
}

Swatch legend_swatch(const Style& style) { return words(style).swatch; }

}  // namespace korvane::viewer
