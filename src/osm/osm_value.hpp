// An OSM tag value made from a free-form kind text: "Office Block " gives office_block.
#pragma once

#include <string>
#include <string_view>

namespace korvane::osm {

// Unicode white space trimmed at both ends, ASCII letters lower-cased, every other character
// that is not an ASCII letter or digit one "_" (runs kept), "_" trimmed at both ends; "yes"
// when nothing is left.
std::string osm_value(std::string_view text);

}  // namespace korvane::osm
