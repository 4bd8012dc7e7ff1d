/*
 * Orders records by station through a sorted list of positions rather than by moving the records,
 * so one ordering serves sections, profiles and plan-view pieces alike. The warning about disorder
 * is separate and takes the stations as written, before any sorting.
 */
#include "opendrive/read/context/station_order.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

std::vector<const XmlElement*> sections_by_station(const XmlElement& lanes) {
  std::vector<const XmlElement*> sections = children_named(lanes, "laneSection");
  std::vector<double> stations;
  stations.reserve(sections.size());
  for (const XmlElement* section : sections) {
    const auto s = optional_number(*section, "s");
    // A NaN would break the strict weak ordering the sort needs, so one unusable `s` keeps
    // document order for all.
    if (!s || !*s || std::isnan(**s)) return sections;
    stations.push_back(**s);
  }
  std::vector<const XmlElement*> out;
  out.reserve(sections.size());
  // Stations 0, 30, 70, 40, 90 give the positions 0, 1, 3, 2, 4.
  for (const std::size_t i : station_order(stations)) out.push_back(sections[i]);
  return out;
}

std::vector<std::size_t> station_order(std::span<const double> stations) {
  std::vector<std::size_t> order(stations.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return stations[a] < stations[b];
  });
  return order;
}

void note_out_of_order(ReadWarnings& warnings, std::string_view road, std::string_view what,
                       std::span<const double> written, FilePlace place) {
  // Equal neighbours count as in order, and so does an empty list: neither warns.
  if (std::is_sorted(written.begin(), written.end())) return;
  std::string given;
  for (const double s : written) given += support::format("{}{}", given.empty() ? "" : ", ", s);
  warnings.push_plain(
      support::format("road {}: the {} are given at s = {}, not in order along the road, and "
                      "are read in the order of their stations",
                      road, what, given),
      std::move(place));
}

}  // namespace korvane::opendrive
