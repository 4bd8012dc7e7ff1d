/*
 * Pairs each lane section with its `s`, sorts the pairs stably and writes the section pointers
 * back over the list in that order.
 */
#include "opendrive/read/context/section_order.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"

namespace korvane::opendrive {

std::vector<const XmlElement*> sections_by_station(const XmlElement& lanes) {
  std::vector<const XmlElement*> sections = children_named(lanes, "laneSection");
  std::vector<std::pair<double, const XmlElement*>> keyed;
  keyed.reserve(sections.size());
  for (const XmlElement* section : sections) {
    const auto s = optional_number(*section, "s");
    // A single section without a usable `s` leaves the whole list in document order; a NaN must
    // not reach the sort, whose comparison needs a strict weak ordering.
    if (!s || !*s || std::isnan(**s)) return sections;
    keyed.emplace_back(**s, section);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) sections[i] = keyed[i].second;
  return sections;
}

}  // namespace korvane::opendrive
