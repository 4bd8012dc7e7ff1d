/*
 * Pairs an element's line with a name for it, so that messages can point into the file, and rounds
 * stations for display.
 */
#include "opendrive/read/context/places.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "opendrive/document_values.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

FilePlace element_place(const XmlElement& element, std::string_view kind) {
  const std::optional<std::string> id = attribute_text(element, "id");
  return FilePlace{element.line, id ? support::format("{} {}", kind, *id) : std::string(kind)};
}

FilePlace line_place(const XmlElement& element, std::string_view text) {
  return FilePlace{element.line, std::string(text)};
}

// 12.34567 becomes 12.346; halves round away from zero.
double station_shown(double s) { return std::round(s * 1000) / 1000; }

}  // namespace korvane::opendrive
