// The style sheet written into every SVG document: a rule per style class (svg_writer.hpp),
// every colour overridable through a CSS custom property ("--kv-center", "--kv-text", ...).
// Line styles set no fill: the elements that draw lines say "fill:none" themselves.
#pragma once

#include <string_view>

namespace korvane::viewer {

// "<style>", the rules, "</style>".
std::string_view svg_style_sheet();

}  // namespace korvane::viewer
